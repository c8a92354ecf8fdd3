#include <QString>
int writeScreenshots(const QString&) { return 1; }
