// MaskEditFuzz.h — drives a masked editor with bytes: each step is a key,
// a character, a click or a paste, and after each step the editor must
// still hold a text that fits its mask with the caret inside it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class TcxMaskEdit;

// Runs the steps on AEdit (focused, on a shown form); an empty answer when
// every check held, else what failed.
std::string MaskEditFuzzRun(TcxMaskEdit* AEdit, const std::uint8_t* Data, std::size_t Size);
