#pragma once

namespace tarn::app::PageType {

// The pages of the main window, in order; each shows one page project of the same number.
enum Type : int {
    Design = 0,
    Prepare = 1,
    GCode = 2,
};

} // namespace tarn::app::PageType
