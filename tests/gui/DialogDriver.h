// DialogDriver: plays the operator in front of the real windows. While a
// command runs (inside its modal dialogs' event loops), the driver watches
// for each new modal dialog and answers it with the next step.
//
// Boxes with only an OK button (and the plain message box) are confirmed
// without a step, as the headless driver takes no answer for them; so is a
// report window (tables or a picture) closed, after onReport's look at it. The progress windows
// are left alone. A dialog met when no step is left is
// refused (Escape, or its last button) and noted in unexpected().
//
// Steps can be written as answer-script lines ("ok", "cancel", "yes", "no",
// "yesall", "text STRING", "month YYYY-MM"), answered through the widgets
// the way an operator would: buttons clicked, text typed, spins stepped
// with the arrow keys.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

class QWidget;

namespace guitest {

/// The report window's property that asks for another look (see onReport).
inline constexpr const char* kLookAgain = "lookAgain";

class DialogDriver : public QObject {
  Q_OBJECT
 public:
  using Step = std::function<void(QWidget* dialog)>;

  DialogDriver();
  ~DialogDriver() override;

  DialogDriver& then(Step step);
  /// One step per answer-script line (blank and # lines skipped).
  DialogDriver& script(const QString& answers);
  /// Looks at each report window before it is closed (it takes no step);
  /// the look may close it itself, or set the property kLookAgain to be
  /// called again later (after a queued click that opens another window
  /// over it).
  DialogDriver& onReport(Step look);

  bool finished() const { return steps_.empty(); }
  const QStringList& unexpected() const { return unexpected_; }
  /// Titles of the dialogs met, in order.
  const QStringList& seen() const { return seen_; }

  /// The step of one answer-script line.
  static Step answer(const QString& line);
  /// Clicks the dialog's button with that text (or object name).
  static Step click(const QString& button);

 private:
  void poll();

  QTimer timer_;
  std::deque<Step> steps_;
  Step reportLook_;
  QStringList unexpected_;
  QStringList seen_;
};

}  // namespace guitest
