#include "tests/support/expected_text.h"

#include <iconv.h>

#include <stdexcept>

std::string cp932(const std::string& utf8)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no CP932");
    std::string in = utf8;
    std::string out(in.size() * 2 + 16, '\0');
    char* from = in.data();
    size_t from_left = in.size();
    char* to = out.data();
    size_t to_left = out.size();
    const size_t done = iconv(cd, &from, &from_left, &to, &to_left);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) throw std::runtime_error("not CP932: " + utf8);
    out.resize(out.size() - to_left);
    return out;
}

std::string usage_text()
{
    return cp932("\n“Vantrell”画像データBMP変換Tool Ver.0.03\n\t\t\t\t"
                 "ゲームの画像データを8ビットBMPファイルに変換します"
                 "\n\n\tUsage : VORMEX2 [option] [filename] [drive&dir]\n\n\t【Options】\n"
                 "\t  -Mn    : ファイル変換モードの指定､n=0～X（default無し）\n\n\t\t※ワイルドカード可\n\n\n");
}

std::string no_mode_text() { return cp932("変換モードを指定してください\n"); }
std::string not_found_text(const std::string& p) { return "\"" + p + "\" : " + cp932("ファイルがみつかりません。\n"); }
std::string open_error_text(const std::string& p) { return "\"" + p + "\" : " + cp932("ファイルオープンエラー\n"); }
std::string alloc_error_text() { return cp932("アロケーションエラー\n"); }
std::string xysize_error_text() { return cp932("ＸＹサイズ情報が不明です\n"); }
std::string unsupported_text() { return cp932("未対応データです\n"); }
std::string unsupported_file_text(const std::string& p) { return "\"" + p + "\" : " + unsupported_text(); }
std::string not_overwritten_text(const std::string& p)
{
    return "\"" + p + "\" : " + cp932("この実行で書き出し済みのため上書きしません\n");
}
std::string write_error_text() { return cp932("ライトエラーが発生しました。\n"); }
std::string abort_text() { return cp932("\n中断します。\n"); }
