#include "beaconsim.h"
#include <cstdio>
int main() { std::puts("beaconsim: not implemented yet"); return 1; }
