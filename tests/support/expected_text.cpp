#include "tests/support/expected_text.h"

#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

#if defined(_WIN32)
// The system's own tables: code page 932 and UTF-8 (65001) through UTF-16.
bool convert(const std::string& text, unsigned from_page, unsigned to_page, std::string& out)
{
    out.clear();
    if (text.empty()) return true;
    const int length = static_cast<int>(text.size());
    const int units = MultiByteToWideChar(from_page, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (units <= 0) return false;
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(from_page, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), units);
    BOOL lost = FALSE;
    BOOL* lost_flag = to_page == CP_UTF8 ? nullptr : &lost;  // UTF-8 loses nothing, and takes no flag
    const int bytes = WideCharToMultiByte(to_page, 0, wide.data(), units, nullptr, 0, nullptr, lost_flag);
    if (bytes <= 0) return false;
    out.resize(static_cast<size_t>(bytes));
    WideCharToMultiByte(to_page, 0, wide.data(), units, out.data(), bytes, nullptr, lost_flag);
    return !lost;
}

bool to_cp932(const std::string& utf8, std::string& out)
{
    return convert(utf8, CP_UTF8, 932, out);
}
bool from_cp932(const std::string& bytes, std::string& out)
{
    return convert(bytes, 932, CP_UTF8, out);
}
#else
bool convert(const std::string& text, const char* from_set, const char* to_set, std::string& out)
{
    iconv_t cd = iconv_open(to_set, from_set);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no CP932");
    std::string in = text;
    out.assign(in.size() * 3 + 16, '\0');
    char* from = in.data();
    size_t from_left = in.size();
    char* to = out.data();
    size_t to_left = out.size();
    const size_t done = iconv(cd, &from, &from_left, &to, &to_left);
    iconv_close(cd);
    out.resize(out.size() - to_left);
    return done != static_cast<size_t>(-1);
}

bool to_cp932(const std::string& utf8, std::string& out)
{
    return convert(utf8, "UTF-8", "CP932", out);
}
bool from_cp932(const std::string& bytes, std::string& out)
{
    return convert(bytes, "CP932", "UTF-8", out);
}
#endif

}  // namespace

std::string cp932(const std::string& utf8)
{
    std::string out;
    if (!to_cp932(utf8, out)) throw std::runtime_error("not CP932: " + utf8);
    return out;
}

std::string utf8_of_cp932(const std::string& bytes)
{
    std::string out;
    return from_cp932(bytes, out) ? out : "(not CP932)";
}

std::optional<std::string> converted_from_cp932(const std::string& bytes)
{
    std::string out;
    if (!from_cp932(bytes, out)) return std::nullopt;
    return out;
}

std::optional<std::string> converted_to_cp932(const std::string& utf8)
{
    std::string out;
    if (!to_cp932(utf8, out)) return std::nullopt;
    return out;
}

std::string usage_text()
{
    return cp932(
        "\n“Vantrell”画像データBMP変換Tool Ver.0.03\n\t\t\t\t"
        "ゲームの画像データを8ビットBMPファイルに変換します"
        "\n\n\tUsage : VORMEX2 [option] [filename] [drive&dir]\n\n\t【Options】\n"
        "\t  -Mn    : ファイル変換モードの指定､n=0～X（default無し）\n\n\t\t※ワイルドカード可\n\n\n");
}

std::string pack_usage_text()
{
    return cp932(
        "\n“Vantrell”BMP画像データ逆変換Tool Ver.0.03\n\t\t\t\t"
        "編集したBMPファイルをゲームの画像データに戻します"
        "\n\n\tUsage : VORMEX2-PACK [option] [filename] [drive&dir]\n\n\t【Options】\n"
        "\t  -Mn    : ファイル変換モードの指定､n=0～4（default無し）\n\n"
        "\t\t※ワイルドカード可（一致する既存のファイルを書き直します）\n"
        "\t\t※drive&dir はBMPファイルのある場所\n\n\n");
}

std::string no_mode_text()
{
    return cp932("変換モードを指定してください\n");
}
std::string not_found_text(const std::string& p)
{
    return "\"" + p + "\" : " + cp932("ファイルがみつかりません。\n");
}
std::string open_error_text(const std::string& p)
{
    return "\"" + p + "\" : " + cp932("ファイルオープンエラー\n");
}
std::string alloc_error_text()
{
    return cp932("アロケーションエラー\n");
}
std::string xysize_error_text()
{
    return cp932("ＸＹサイズ情報が不明です\n");
}
std::string unsupported_text()
{
    return cp932("未対応データです\n");
}
std::string unsupported_file_text(const std::string& p)
{
    return "\"" + p + "\" : " + unsupported_text();
}
std::string not_overwritten_text(const std::string& p)
{
    return "\"" + p + "\" : " + cp932("この実行で書き出し済みのため上書きしません\n");
}
std::string write_error_text()
{
    return cp932("ライトエラーが発生しました。\n");
}
std::string abort_text()
{
    return cp932("\n中断します。\n");
}
std::string destination_created_text(const std::string& p)
{
    return "\"" + p + "\" : " + cp932("出力先のディレクトリを作成しました\n");
}
std::string destination_not_created_text(const std::string& p)
{
    return "\"" + p + "\" : " + cp932("出力先のディレクトリを作成できません\n");
}
std::string no_picture_text(const std::string& p)
{
    return "\"" + p + "\" : " + cp932("画像がありません\n");
}
std::string picture_not_converted_text(const std::string& p)
{
    return "\"" + p + "\" : " + cp932("画像ファイルのため変換しません\n");
}
std::string picture_not_packed_text(const std::string& p)
{
    return "\"" + p + "\" : " + cp932("画像ファイルのため書き込みません\n");
}

std::string true_colour_text(const std::string& p)
{
    return "\"" + p + "\" : " + cp932("フルカラーの画像のため、色でゲームのパレットに合わせます\n");
}
std::string unknown_option_text(const std::string& word)
{
    return cp932("不明なオプションです: ") + word + cp932("（--help を参照）\n");
}
std::string summary_text(int pictures, int files, int problems)
{
    return cp932("画像" + std::to_string(pictures) + "枚を書き出しました（ファイル" + std::to_string(files) +
                 "個、問題" + std::to_string(problems) + "件）\n");
}
std::string pack_summary_text(int pictures, int game_files, int problems)
{
    return cp932("画像" + std::to_string(pictures) + "枚をゲームファイル" + std::to_string(game_files) +
                 "個に書き込みました（問題" + std::to_string(problems) + "件）\n");
}
std::string version_text(const std::string& program)
{
    return program + " " VORMEX2_VERSION
                     "\n"
                     "Copyright (c) 2026-2027 the vormex2 developers\n"
                     "License MIT: <https://opensource.org/licenses/MIT>\n"
                     "This is free software: you are free to change and redistribute it.\n"
                     "There is NO WARRANTY, to the extent permitted by law.\n";
}
