// A small month picture for the windows that show one (Qt and Win32): a
// band over three kinds, a cell in each of three states, a blank cell, a
// file that fits no day, a summary line.
#pragma once

#include "platform/GridReport.h"

namespace testing_support {

inline plat::GridReport sampleGridPicture() {
  plat::GridReport p;
  p.caption = "Обзор месяца: Март 2004";
  p.summary = {"Повреждено: 1 файл (0403011A.TL1)."};
  p.legend = {{"новый, не сохранён", 0xF2C14E}, {"проверен", 0x4CAF50}, {"повреждён", 0xE53935}};
  p.rowHeader = "День";
  p.bands = {{{"Зондирование 1A", 3}}, {{"результаты", 1}, {"сырые данные", 2}}};
  p.columns = {"RE1", "ST1", "TL1"};
  p.rows = {{"01", {{1, "2", "0403011A.RE1\nКопии: DISK1"}, {0, "", "0403011A.ST1"}, {2, "", "0403011A.TL1"}}},
            {"02", {{}, {1, "1", "0403021A.ST1"}, {}}}};
  p.asideCaption = "Файлы вне дней месяца";
  p.aside = {{"0403999F.RE1", {{0, "", "0403999F.RE1 вне дней"}}}};
  return p;
}

}  // namespace testing_support
