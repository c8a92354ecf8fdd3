/*
 * Fills the placeholders of the message texts and turns a platform error's errno code into a
 * phrase.
 */
#include "zip/ZipMessages.h"

#include <cerrno>

namespace zipmsg {

std::string format(const char* text, const std::string& arg1, const std::string& arg2, const std::string& arg3,
                   const std::string& arg4) {
  std::string result;
  const std::string* args[] = {&arg1, &arg2, &arg3, &arg4};
  int next = 0;
  // One pass over the text: a "%s" inside an argument is copied, never filled. A fifth "%s" would
  // stay as written.
  for (const char* p = text; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && next < 4) {
      result += *args[next++];
      ++p;
    } else {
      result += *p;
    }
  }
  return result;
}

std::string format(const char* text, long number) {
  std::string result;
  for (const char* p = text; *p; ++p) {
    // Reading p[1] stays in bounds: at worst it is the terminating zero.
    if (p[0] == '%' && p[1] == 'd') {
      result += std::to_string(number);
      ++p;
    } else {
      result += *p;
    }
  }
  return result;
}

std::string writeFaultText(const plat::PlatformError& error) {
  switch (error.code) {
    case ENOSPC: return "диск заполнен";
    case EROFS: return "носитель доступен только для чтения";
    case EACCES:
    case EPERM: return "нет доступа";
    case EIO: return "ошибка записи на носитель";
    // Codes without a phrase keep the platform's message.
    default: return error.message;
  }
}

}  // namespace zipmsg
