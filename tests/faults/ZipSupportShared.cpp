// The archive component's test support (hand-made archives, random data,
// ZIP tool runners) is shared with these tests.
#include "../zip/ZipTestSupport.cpp"
