/*
 * Finds mice through hidapi and opens them as hidraw nodes. Enumerate copies hidapi's list into
 * the program's own records, and Open uses hidapi only long enough to read the product name before
 * it opens the node again for reports. The node's report descriptor gives the longest output
 * report, which the handle uses to pad short writes. Both operations depend on the constructor
 * having loaded and started the library; without that, enumeration is empty and opening fails with
 * a message.
 */
#include "hidapi_backend.h"

#include <hidapi.h>
#include <unistd.h>

#include <system_error>
#include <type_traits>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "platform/library_functions.h"
#include "platform/linux/hidraw_file.h"
#include "platform/trace.h"

namespace pointrix::device {

namespace {

// libhidapi, opened with the first real-device backend, so that a run with the simulated mouse
// or none starts without it and libudev.
#define POINTRIX_HIDAPI_FUNCTIONS(X)              \
    X(close, hid_close)                           \
    X(enumerate, hid_enumerate)                   \
    X(free_enumeration, hid_free_enumeration)     \
    X(get_product_string, hid_get_product_string) \
    X(init, hid_init)                             \
    X(open_path, hid_open_path)

POINTRIX_LIBRARY_FUNCTIONS(HidapiFunctions, POINTRIX_HIDAPI_FUNCTIONS);

// The library is loaded on the first call and the same table is returned afterwards; a load
// failure stays readable in its error member.
const HidapiFunctions& Hidapi() {
    static const HidapiFunctions functions =
        HidapiFunctions::Load("libhidapi-hidraw.so.0", "the HID library", LoadFailure::kTraced);
    return functions;
}

// Encodes each wide character as UTF-8 with one to four bytes. For example, 0xE9 takes the second
// branch and gives 0xC3 0xA9. Null text gives an empty string, and values from 0x110000 up are
// dropped.
std::string Narrow(const wchar_t* text) {
    std::string out;
    if (text == nullptr) {
        return out;
    }
    for (; *text != 0; ++text) {
        // wchar_t is signed here; a code point never is.
        const auto c =
            static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(*text));
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x110000) {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The report descriptor the kernel publishes for a /dev/hidrawN node.
std::vector<std::uint8_t> ReadReportDescriptor(const std::string& path) {
    const std::filesystem::path node(path);
    // For /dev/hidraw3 this is /sys/class/hidraw/hidraw3/device/report_descriptor.
    const auto file = std::filesystem::path("/sys/class/hidraw") / node.filename() / "device" /
                      "report_descriptor";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // An empty descriptor makes OutputReportLength return 0, and Write then sends reports at
        // the length they came.
        return {};
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// hidapi finds the devices and their names; reads and writes go through the
// node itself, whose reads can be cut short.
class HidrawHandle final : public HidHandle {
  public:
    HidrawHandle(std::unique_ptr<platform::HidrawFile> file, std::size_t outputLength,
                 std::string productString)
        : file_(std::move(file)),
          outputLength_(outputLength),
          productString_(std::move(productString)) {}

    int Write(std::span<const std::uint8_t> report) override {
        // Longer reports pass unchanged and are never cut. With an output length of 65, a 20-byte
        // report gets 45 zeros.
        if (report.size() >= outputLength_) {
            return file_->Write(report);
        }
        // The device takes whole output reports; pad a short one with zeros.
        std::vector<std::uint8_t> padded(report.begin(), report.end());
        padded.resize(outputLength_, 0);
        return file_->Write(padded);
    }

    int Read(std::span<std::uint8_t> buffer, int timeoutMs) override {
        return file_->Read(buffer, timeoutMs);
    }

    int ReadUnlessCancelled(std::span<std::uint8_t> buffer, int timeoutMs) override {
        return file_->ReadUnlessCancelled(buffer, timeoutMs);
    }

    void CancelRead() override { file_->CancelRead(); }

    std::string ProductString() override { return productString_; }

  private:
    std::unique_ptr<platform::HidrawFile> file_;
    std::size_t outputLength_;
    std::string productString_;
};

std::string ProductStringOf(hid_device* device) {
    wchar_t text[512] = {};
    if (Hidapi().get_product_string(device, text, std::size(text)) != 0) {
        return {};
    }
    // Guarantees a terminator for Narrow, which reads until it meets a zero.
    text[std::size(text) - 1] = 0;
    return Narrow(text);
}

}  // namespace

std::string DescribeOpenFailure(const std::string& path, int error) {
    if (error == EACCES || error == EPERM) {
        return "no permission to open " + path + ": install the udev rule " + kUdevRuleName +
               " (in /lib/udev/rules.d/), then run 'udevadm control --reload && udevadm "
               "trigger' as root and plug the mouse in again";
    }
    return "cannot open " + path + ": " +
           (error != 0 ? std::error_code(error, std::generic_category()).message()
                       : "unknown error");
}

// Walks the items of a HID report descriptor and returns the longest output report in bytes,
// report number included, or 0 when there is no output item. The bytes 75 08 95 40 91 02 set a
// field size of 8 bits and a count of 64, then declare an output: 512 bits, so 64 bytes plus 1
// gives 65.
std::size_t OutputReportLength(std::span<const std::uint8_t> descriptor) {
    struct Globals {
        unsigned reportSize = 0;
        unsigned reportCount = 0;
        unsigned reportId = 0;
    };
    Globals globals;
    std::vector<Globals> stack;
    std::map<unsigned, unsigned> bitsById;
    std::size_t i = 0;
    while (i < descriptor.size()) {
        const std::uint8_t prefix = descriptor[i];
        if (prefix == 0xFE) {  // long item: size in the next byte
            if (i + 1 >= descriptor.size()) {
                break;
            }
            // Skips the prefix, the size byte, the tag byte and the data, none of which affect the
            // length.
            i += 3 + descriptor[i + 1];
            continue;
        }
        // The low two bits are a size code, in which 3 stands for four data bytes.
        const std::size_t size = (prefix & 0x03) == 3 ? 4 : (prefix & 0x03);
        // An item cut off by the end of the descriptor stops the walk; the outputs counted so far
        // still give the result.
        if (i + 1 + size > descriptor.size()) {
            break;
        }
        unsigned data = 0;
        for (std::size_t b = 0; b < size; ++b) {
            // Item data is little-endian: the bytes 00 01 give 256.
            data |= static_cast<unsigned>(descriptor[i + 1 + b]) << (8 * b);
        }
        const unsigned type = (prefix >> 2) & 0x03;
        const unsigned tag = prefix >> 4;
        if (type == 1) {  // global
            switch (tag) {
                case 7:
                    globals.reportSize = data;
                    break;
                case 8:
                    globals.reportId = data;
                    break;
                case 9:
                    globals.reportCount = data;
                    break;
                case 10:
                    // Push saves all the global values and pop restores them, so a descriptor can
                    // change size, count or id for a while; a pop without a push is ignored.
                    stack.push_back(globals);
                    break;
                case 11:
                    if (!stack.empty()) {
                        globals = stack.back();
                        stack.pop_back();
                    }
                    break;
                default:
                    break;
            }
        } else if (type == 0 && tag == 9) {  // main: output
            // Global values persist between items, and several output items may share one report
            // id, so their bits add up.
            bitsById[globals.reportId] += globals.reportSize * globals.reportCount;
        }
        i += 1 + size;
    }
    std::size_t longest = 0;
    for (const auto& [id, bits] : bitsById) {
        // Bits are rounded up to whole bytes before the report number is added: 12 bits make 2
        // bytes, then 3.
        longest = std::max<std::size_t>(longest, (bits + 7) / 8 + 1);
    }
    return longest;
}

HidapiBackend::HidapiBackend() {
    // The order matters: init is called through the loaded table, so a load error must be ruled
    // out first.
    initialised_ = Hidapi().error.empty() && Hidapi().init() == 0;
}

HidapiBackend::~HidapiBackend() = default;

std::vector<HidInterfaceInfo> HidapiBackend::Enumerate() {
    std::vector<HidInterfaceInfo> list;
    if (!initialised_) {
        return list;
    }
    // Zero for both ids matches every vendor and product; choosing the supported ones is left to
    // the caller.
    hid_device_info* all = Hidapi().enumerate(0, 0);
    for (const hid_device_info* info = all; info != nullptr; info = info->next) {
        HidInterfaceInfo entry;
        entry.path = info->path != nullptr ? info->path : "";
        entry.vendorId = info->vendor_id;
        entry.productId = info->product_id;
        entry.releaseNumber = info->release_number;
        entry.usagePage = info->usage_page;
        entry.usage = info->usage;
        entry.productString = Narrow(info->product_string);
        list.push_back(std::move(entry));
    }
    // Must come after the loop, because the paths and names belong to this list until they are
    // copied into the entries.
    Hidapi().free_enumeration(all);
    return list;
}

std::unique_ptr<HidHandle> HidapiBackend::Open(const std::string& path, std::string* error) {
    if (!initialised_) {
        if (error != nullptr) {
            *error = "the HID library could not be started";
        }
        return nullptr;
    }
    // Cleared so that a value left by an earlier call is not taken for the cause of this failure.
    errno = 0;
    hid_device* device = Hidapi().open_path(path.c_str());
    if (device == nullptr) {
        int cause = errno;
        // When errno gives no cause, a node that exists but cannot be read and written is reported
        // as a permission problem, which brings up the udev advice.
        if (cause == 0 && access(path.c_str(), F_OK) == 0 &&
            access(path.c_str(), R_OK | W_OK) != 0) {
            cause = EACCES;
        }
        if (error != nullptr) {
            *error = DescribeOpenFailure(path, cause);
        }
        return nullptr;
    }
    const std::string product = ProductStringOf(device);
    // hidapi's handle is closed before the node is opened again, so only the HidrawFile remains
    // for reports.
    Hidapi().close(device);
    int cause = 0;
    // This second open can fail on its own, for instance when the mouse was unplugged in between,
    // so it reports its own cause.
    auto file = platform::HidrawFile::Open(path, &cause);
    if (file == nullptr) {
        if (error != nullptr) {
            *error = DescribeOpenFailure(path, cause);
        }
        return nullptr;
    }
    return std::make_unique<HidrawHandle>(std::move(file),
                                          OutputReportLength(ReadReportDescriptor(path)), product);
}

}  // namespace pointrix::device
