// Any command-line value: numbers (text numbers, profile indexes, stored values), model names
// (--model) and names given to profiles, as the libraries read them.
#include <cstdint>
#include <string>

#include "app/device_catalog.h"
#include "fuzz_support.h"
#include "platform/number_text.h"
#include "platform/text_units.h"
#include "store/config_keys.h"

using namespace pointrix;
using fuzz::Check;

// Feeds one text to the number parsers, the configuration-key helpers, the model lookup and the
// UTF-8 helpers, and checks results against each other: the strict parser against the loose one,
// formatting against parsing, a cut text against its source. Calls with a discarded result only
// have to return.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The catalog is loaded once and then shared, since nothing in a run changes it.
    static const DeviceCatalog catalog = [] {
        DeviceCatalog c;
        Check(c.Load(fuzz::ProductDir()), "the shipped catalog does not load");
        return c;
    }();
    const std::string_view text = fuzz::AsText(data, size);

    int32_t strict = 0;
    const int32_t loose = ParseDecimal(text);
    if (ParseStrictInt(text, strict)) {
        Check(strict == loose, "the strict and the loose reading differ");
    }
    int32_t back = 0;
    Check(ParseStrictInt(FormatDecimal(loose), back) && back == loose,
          "a number does not read back from its text");
    static_cast<void>(ParseHex(text));
    static_cast<void>(store::ConfigTextToInt(text));
    static_cast<void>(store::IsConfigKey(text));
    static_cast<void>(store::DefaultConfigValue(text));

    // The text may match by name or by number; the number is compared as ParseDecimal read it, not
    // as typed.
    if (const DeviceModel* model = catalog.FindModelByAttrOrNumber(text)) {
        Check(
            model->deviceAttr == text || FormatDecimal(model->modelNumber) == FormatDecimal(loose),
            "a model found under another name");
    }

    const std::string clean = SanitizeUtf8(text);
    Check(SanitizeUtf8(clean) == clean, "sanitizing twice changes the text");
    // A character beyond U+FFFF takes two UTF-16 units, so at limit 1 a text starting with one
    // must be cut to nothing.
    for (const std::size_t limit :
         {std::size_t{0}, std::size_t{1}, std::size_t{31}, std::size_t{255}}) {
        const std::string cut = TruncateToUtf16Units(clean, limit);
        Check(Utf16Length(cut) <= limit, "a cut text over its limit");
        Check(clean.compare(0, cut.size(), cut) == 0, "a cut text that is not a prefix");
        Check(SanitizeUtf8(cut) == cut, "a cut that splits a character");
    }
    static_cast<void>(Utf16LeToUtf8(text));
    return 0;
}
