#pragma once
// The page set-up of screen prints as its dialog shows it: margins in hundredths of a millimetre, the
// output colours (0 colour, 1 grey, 2 black and white) and whether the picture is centred.
namespace quon {

struct PageSetupData {
    int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    int colorType = 1;
    bool center = false;
};

}  // namespace quon
