// The archive component's test support (drive table fixture, scripted Ui,
// hand-made archives, ZIP tool runners) is shared with these tests.
#include "../zip/ZipTestSupport.cpp"
