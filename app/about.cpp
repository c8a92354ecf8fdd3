/*
 * Fills the About box's texts and turns a label's tag into a link handed to the shell; About1Click
 * creates a new box for each showing.
 */
#include "app/about.h"

#include "app/Version.h"
#include "app/frmBack.h"
#include "platform/Ports.h"

namespace {

// The link table, indexed by a label's Tag.
constexpr std::array<const char*, 4> kLinks = {
    "mailto:talvero@example.org",          // 1: the maker's e-mail
    "mailto:station-support@example.org",  // 2: the second e-mail
    "https://example.org/talvero/",        // 3: the maker's web page
    "https://mirror.example.net/talvero/", // 4: its mirror
};

// Rows need not follow tag order, since the number picks the link: lbHomePage carries 3 and so
// opens kLinks[2].
constexpr std::array<TAboutBox::LinkLabel, 4> kLabels = {{
    {"lbHomePage", 3, "Домашняя страница", "example.org/talvero"},
    {"lbMirror", 4, "Зеркало домашней страницы", "mirror.example.net/talvero"},
    {"lbMail2", 2, "e-mail", "station-support@example.org"},
    {"lbMail", 1, "e-mail", "talvero@example.org"},
}};

}  // namespace

TAboutBox::TAboutBox() {
  Caption = "О программе";
  ProductName = std::string(talvero::kProductName) + ", версия " + talvero::kVersion;
  Label1 = "Группа сопровождения аэрологической станции";
  Label2 = "Возврат";
  Panel1Hint = "Как связаться с разработчиками";
}

std::string TAboutBox::LinkOf(int tag) {
  // Tags count from 1: 4 gives the last entry, while 0 or 5 gives an empty string, which
  // lbInternetClick takes as no link.
  if (tag < 1 || tag > static_cast<int>(kLinks.size())) return {};
  return kLinks[static_cast<size_t>(tag - 1)];
}

const std::array<TAboutBox::LinkLabel, 4>& TAboutBox::LinkLabels() { return kLabels; }

void TAboutBox::lbInternetClick(int tag) {
  const std::string link = LinkOf(tag);
  // An unknown tag leaves closed_ unchanged.
  if (link.empty()) return;
  (void)plat::shell().openLink(link);  // nothing to report: the window closes anyway
  closed_ = true;
}

void TBackFrm::About1Click() {
  TAboutBox box;
  // Replaces the caption set by the constructor.
  box.Caption = "Архивация";
  plat::ui().showAboutBox(box);
}
