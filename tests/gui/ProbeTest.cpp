// The start-up probe against a real X server (Xvfb): a top-level window of
// class "_KLVT_" (the processing software's main window), mapped or not,
// keeps the desktop program from starting: it beeps, shows "Работает ПО
// ВЕРГА!" under the default title and ends without creating its window.
// Skipped when Xvfb is not installed.

#include <xcb/xcb.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <cstring>
#include <memory>

#include "GuiStation.h"
#include "GuiTest.h"
#include "gui/WindowProbe.h"

namespace {

// A connection of the test's own to the X server, standing for other
// programs on the desktop.
class XClient {
 public:
  explicit XClient(const QByteArray& display) : c_(xcb_connect(display.constData(), nullptr)) {
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
  }
  // Also frees a connection that failed. The server then destroys the windows still left on it, so
  // a test may end without destroying its own.
  ~XClient() { xcb_disconnect(c_); }
  // xcb_connect returns an object even when it cannot connect, so the error state is asked for,
  // not null.
  bool ok() const { return !xcb_connection_has_error(c_); }

  /// A top-level window with WM_CLASS instance\0class\0.
  xcb_window_t createWindow(const QByteArray& instance, const QByteArray& cls, bool mapped) {
    const xcb_window_t w = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, screen_->root, 0, 0, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
    // WM_CLASS holds two strings, each with its own ending zero: "verga" and "_KLVT_" make 5+1+6+1
    // = 13 bytes. The size is passed because the first zero does not end the value.
    const QByteArray value = instance + '\0' + cls + '\0';
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(value.size()), value.constData());
    if (mapped) xcb_map_window(c_, w);
    // xcb only queues requests; unless they are flushed, another connection could ask before the
    // window exists.
    xcb_flush(c_);
    return w;
  }
  void destroy(xcb_window_t w) {
    xcb_destroy_window(c_, w);
    xcb_flush(c_);
  }

  /// The mapped top-level windows other than `except`, with their titles.
  QMap<xcb_window_t, QString> mappedWindows(xcb_window_t except) {
    QMap<xcb_window_t, QString> found;
    auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, screen_->root), nullptr);
    if (!tree) return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      if (children[i] == except) continue;
      // A window may vanish after the list was taken; its reply is then null and it is skipped.
      auto* attrs = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, children[i]), nullptr);
      const bool viewable = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
      std::free(attrs);
      if (viewable) found[children[i]] = title(children[i]);
    }
    // `children` points into this reply, so it is freed after the loop. xcb replies come from
    // malloc and belong to the caller.
    std::free(tree);
    return found;
  }

  /// Asks a window to close, as a window manager's close button does.
  void askToClose(xcb_window_t w) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever events that client selected.
    xcb_send_event(c_, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(c_);
  }

 private:
  xcb_atom_t atom(const char* name) {
    // The 0 asks the server to create an unknown atom rather than answer none.
    auto* reply = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : 0;
    std::free(reply);
    return a;
  }
  QString title(xcb_window_t w) {
    // The length counts four-byte units, so up to 4096 bytes of title are read. A missing property
    // has format 0 and gives an empty title.
    auto* reply = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024), nullptr);
    QString text;
    if (reply && reply->format == 8)
      text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
    std::free(reply);
    return text;
  }

  xcb_connection_t* c_;
  // Points into the connection's own data: not freed here, and gone once c_ is disconnected.
  xcb_screen_t* screen_;
};

}  // namespace

class ProbeTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) QSKIP("Xvfb is not installed");
    for (int n = 91; n < 140 && display_.isEmpty(); ++n) {
      if (QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n)) || QFile::exists(QString("/tmp/.X%1-lock").arg(n)))
        continue;
      const QByteArray name = ":" + QByteArray::number(n);
      // -noreset keeps the server from starting afresh when its last client leaves, as happens
      // between these tests.
      server_.start(xvfb, {name, "-noreset", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
      if (!server_.waitForStarted()) QSKIP("Xvfb does not start");
      // Stops waiting on a dead server as well as on a reachable one, so the state is asked again
      // below. A server that lost its number to another process exits, and the loop tries the
      // next.
      const bool up = QTest::qWaitFor([&] {
        return server_.state() != QProcess::Running || gui::x11DisplayReachable(name.constData());
      }, 20000);
      if (up && server_.state() == QProcess::Running) display_ = name;
      else server_.waitForFinished();
    }
    if (display_.isEmpty()) QSKIP("no free X display number for Xvfb");
  }

  void cleanupTestCase() {
    if (server_.state() == QProcess::Running) {
      server_.terminate();
      server_.waitForFinished();
    }
  }

  void probeFindsTopLevelWindowsOfTheClass() {
    XClient x(display_);
    QVERIFY(x.ok());
    const char* d = display_.constData();
    QVERIFY(!gui::x11WindowOfClassExists("_KLVT_", d));
    // This name starts with the one sought, so it shows that a class must match whole.
    const xcb_window_t other = x.createWindow("verga", "_KLVT_X", true);
    QVERIFY(!gui::x11WindowOfClassExists("_KLVT_", d));
    const xcb_window_t hidden = x.createWindow("verga", "_klvt_", false);
    QVERIFY(gui::x11WindowOfClassExists("_KLVT_", d));  // unmapped, and class names ignore case
    x.destroy(hidden);
    QVERIFY(!gui::x11WindowOfClassExists("_KLVT_", d));
    x.destroy(other);
    // An unreachable display answers false rather than failing.
    QVERIFY(!gui::x11WindowOfClassExists("_KLVT_", "no-such-display:0"));
  }

  void theProcessingSoftwareKeepsTheProgramFromStarting() {
    guitest::GuiStation station;
    QVERIFY2(station.ready(), qPrintable(station.error()));
    XClient x(display_);
    // Must exist before the program starts, as the probe runs at start-up.
    const xcb_window_t verga = x.createWindow("verga", "_KLVT_", true);

    const QString trace = QString::fromStdString((station.dir() / "trace.txt").string());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromLatin1(display_));
    env.insert("QT_QPA_PLATFORM", "xcb");
    // Keeps a setting inherited from the tester's shell out of the program's run.
    env.remove("TALVERO_CONFIG_DIR");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QString::fromStdString(station.programFolder().string()));
    program.start(QStringLiteral(TALVERO_BIN_DIR) + "/talvero",
                  {"--config-dir", QString::fromStdString(station.config().string()), "--trace", trace});
    QVERIFY(program.waitForStarted());

    // Every window the program shows, until it ends; each is asked to close.
    QStringList titles;
    QSet<xcb_window_t> closing;
    // Polled again and again: a window asked to close may still be listed at the next poll, so
    // `closing` keeps its title from being noted twice.
    const bool ended = QTest::qWaitFor([&] {
      const auto windows = x.mappedWindows(verga);
      for (auto it = windows.begin(); it != windows.end(); ++it) {
        if (closing.contains(it.key())) continue;
        closing.insert(it.key());
        titles << it.value();
        x.askToClose(it.key());
      }
      return program.state() == QProcess::NotRunning;
    }, 30000);
    if (!ended) program.kill();
    QVERIFY(ended);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(titles, QStringList{"talvero"});  // the box, under the default title
    QFile file(trace);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), QString("BEEP\nMSG\tРаботает ПО ВЕРГА!\n"));
    x.destroy(verga);
  }

 private:
  QProcess server_;
  // Empty until a server has answered; the search loop ends once it is set.
  QByteArray display_;
};

GUI_TEST(ProbeTest);
#include "ProbeTest.moc"
