#include "app/Program.h"
#include "core/ProcessHeap.h"

int main(int argc, char** argv)
{
    // Before any thread starts.
    tarn::tuneProcessHeapForSlicing();
    return tarn::app::runProgram(argc, argv);
}
