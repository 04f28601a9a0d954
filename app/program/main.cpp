#include "app/program/project1.h"

// The waveform variant comes from the variant library this program links.
int main(int argc, char** argv) {
    return quill::app::Project1(argc, argv, &quill::app::MakeWaveformView);
}
