#include "TavrinCore/Platform/ProcessSignals.h"

int main() {
    tavrin::ProcessSignals::install();
    return 0;
}
