// TZip's lifetime and the end record's stored form.
#include "zip/Zip.h"

#include "zip/DriveUtils.h"
#include "zip/ProgressForm.h"
#include "zip/ZipDlls.h"

using namespace zipformat;

TEOCHInfo TEOCHInfo::load(const uint8_t* p) {
  TEOCHInfo r;
  r.Signature = get32(p);
  r.ThisDisk = get16(p + 4);
  r.CentralDisk = get16(p + 6);
  r.EntriesOnDisk = get16(p + 8);
  r.TotalEntries = get16(p + 10);
  r.CentralSize = get32(p + 12);
  r.CentralOffset = get32(p + 16);
  r.CommentLength = get16(p + 20);
  return r;
}

void TEOCHInfo::store(uint8_t* p) const {
  put32(p, Signature);
  put16(p + 4, ThisDisk);
  put16(p + 6, CentralDisk);
  put16(p + 8, EntriesOnDisk);
  put16(p + 10, TotalEntries);
  put32(p + 12, CentralSize);
  put32(p + 16, CentralOffset);
  put16(p + 20, CommentLength);
}

TZip::TZip(TBackFrm* Owner) : owner_(Owner) { TempDirectory = TempFolder(); }

// The engine binding (ZipDlls) releases the engine library here: every
// destroyed TZip unloads it for all instances.
TZip::~TZip() {
  FileSpecs.clear();
  ClearCatalogue();
  UnloadZipDll();
}

void TZip::contentsChanged() {
  if (OnContentsChanged) OnContentsChanged(*this);
}
