#include "command/options.h"

#include <cstdlib>

#include <cstdint>

#include "dos/cp932.h"

namespace {

bool is_c_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a decimal integer as "%d" does (white space skipped, an optional sign, the
// digits up to the first other byte) and keeps the low 16 bits of its value, which is
// what a 16-bit int on DOS held. Returns false when no digit follows.
bool read_decimal_low16(const char* text, int16_t& value)
{
    while (is_c_space(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    if (*text < '0' || *text > '9') return false;
    uint16_t magnitude = 0;  // arithmetic modulo 2^16 gives the low bits of any length
    for (; *text >= '0' && *text <= '9'; ++text)
        magnitude = static_cast<uint16_t>(magnitude * 10u + static_cast<unsigned>(*text - '0'));
    if (negative) magnitude = static_cast<uint16_t>(0u - magnitude);
    value = static_cast<int16_t>(magnitude);
    return true;
}

// The control words of cp and mv, each with its other name.
bool backup_control_of(const std::string& word, BackupControl& control)
{
    struct Word {
        const char* name;
        const char* other;
        BackupControl control;
    };
    static constexpr Word WORDS[] = {{"none", "off", BackupControl::NONE},
                                     {"numbered", "t", BackupControl::NUMBERED},
                                     {"existing", "nil", BackupControl::EXISTING},
                                     {"simple", "never", BackupControl::SIMPLE}};
    for (const Word& known : WORDS)
        if (word == known.name || word == known.other) {
            control = known.control;
            return true;
        }
    return false;
}

}  // namespace

int parse_option(RunState& st, const char* argument)
{
    if (argument[0] == '\0') return 0;
    if (upper_ascii(static_cast<unsigned char>(argument[1])) != 'M') return 0;
    int16_t mode = 0;
    st.mode = read_decimal_low16(argument + 2, mode) ? mode_of_number(mode) : Mode::MODE_NONE;
    return 0;
}

bool parse_long_option(RunState& st, Program program, const std::string& word)
{
    const size_t equals = word.find('=');
    const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const bool has_value = equals != std::string::npos;
    const std::string value = has_value ? word.substr(equals + 1) : std::string();
    if (name == "help" && !has_value) return st.options.help = true;
    if (name == "version" && !has_value) return st.options.version = true;
    if (name == "quiet" && !has_value) return st.options.quiet = true;
    switch (program) {
        case Program::CONVERTER:
            if (name == "list" && !has_value) return st.options.list = true;
            if (name == "png" && !has_value) {
                st.options.picture_format = PictureFormat::PNG;
                return true;
            }
            if (name == "auto" && !has_value) return st.options.auto_mode = true;
            return false;
        case Program::PACKER:
            if (name == "out" && has_value && !value.empty()) {
                st.options.out_dir = value;
                return true;
            }
            if (name == "backup") {
                // A control given, else the one VERSION_CONTROL names, else NAME~.
                const char* variable = has_value ? nullptr : std::getenv("VERSION_CONTROL");
                const std::string control = has_value ? value : variable != nullptr ? variable : "";
                if (!has_value && control.empty()) {
                    st.options.backup = BackupControl::SIMPLE;
                    return true;
                }
                return backup_control_of(control, st.options.backup);
            }
            if (name == "keep-palette" && !has_value) return st.options.keep_palette = true;
            if (name == "auto" && !has_value) return st.options.auto_mode = true;
            if (name == "list" && !has_value) return st.options.list = true;
            return false;
    }
    return false;
}
