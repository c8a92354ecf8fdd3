// The fuzzers' entry functions, replayed here on their corpora.
#include "../../fuzz/FuzzTargets.cpp"
