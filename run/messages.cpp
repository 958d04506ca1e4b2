#include "run/messages.h"

// Each text twice: its code page 932 bytes, which are the text, and the same characters
// in UTF-8 for a terminal that shows UTF-8 (a test holds every pair to iconv's
// conversion).

const Message MSG_USAGE_TITLE{"\n\201gVantrell\201h\211\346\221\234\203f\201[\203^BMP\225\317\212\267Tool Ver.0.03\n\t\t\t\t",
    "\n“Vantrell”画像データBMP変換Tool Ver.0.03\n\t\t\t\t"};

const Message MSG_USAGE_NOTICE{"\203Q\201[\203\200\202\314\211\346\221\234\203f\201[\203^\202\3608\203r\203b\203gBMP\203t\203@\203C\203\213\202\311\225\317\212\267\202\265\202\334\202\267",
    "ゲームの画像データを8ビットBMPファイルに変換します"};

const Message MSG_USAGE_BODY{"\n\n\tUsage : VORMEX2 [option] [filename] [drive&dir]\n\n\t\201yOptions\201z\n\t  -Mn    : \203t\203@\203C\203\213\225\317\212\267\203\202\201[\203h\202\314\216w\222\350\244n=0\201`X\201idefault\226\263\202\265\201j\n\n\t\t\201\246\203\217\203C\203\213\203h\203J\201[\203h\211\302\n\n",
    "\n\n\tUsage : VORMEX2 [option] [filename] [drive&dir]\n\n\t【Options】\n\t  -Mn    : ファイル変換モードの指定､n=0～X（default無し）\n\n\t\t※ワイルドカード可\n\n"};

const Message MSG_NO_MODE{"\225\317\212\267\203\202\201[\203h\202\360\216w\222\350\202\265\202\304\202\255\202\276\202\263\202\242",
    "変換モードを指定してください"};

const Message MSG_NOT_FOUND{"\"%s\" : \203t\203@\203C\203\213\202\252\202\335\202\302\202\251\202\350\202\334\202\271\202\361\201B\n",
    "\"%s\" : ファイルがみつかりません。\n"};

const Message MSG_ABORT{"\n\222\206\222f\202\265\202\334\202\267\201B",
    "\n中断します。"};

const Message MSG_OPEN_SET{"open %s\nopen %s\nopen %s\n",
    "open %s\nopen %s\nopen %s\n"};

const Message MSG_OPEN_FILE{"open %s\n",
    "open %s\n"};

const Message MSG_OUTPUT_PATH{"-->%s",
    "-->%s"};

const Message MSG_IMAGE_DONE{"\n",
    "\n"};

const Message MSG_WRITE_ERROR{"\203\211\203C\203g\203G\203\211\201[\202\252\224\255\220\266\202\265\202\334\202\265\202\275\201B\n",
    "ライトエラーが発生しました。\n"};

const Message MSG_NOT_OVERWRITTEN{"\"%s\" : \202\261\202\314\216\300\215s\202\305\217\221\202\253\217o\202\265\215\317\202\335\202\314\202\275\202\337\217\343\217\221\202\253\202\265\202\334\202\271\202\361\n",
    "\"%s\" : この実行で書き出し済みのため上書きしません\n"};

const Message MSG_UNSUPPORTED_FILE{"\"%s\" : \226\242\221\316\211\236\203f\201[\203^\202\305\202\267\n",
    "\"%s\" : 未対応データです\n"};

const Message MSG_HINT_DESTINATION{"\"%s\" : \217o\227\315\220\346\202\305\202\315\202\240\202\350\202\334\202\271\202\361\201i\203\217\203C\203\213\203h\203J\201[\203h\202\315\210\370\227p\225\204\202\305\210\315\202\361\202\305\202\255\202\276\202\263\202\242\201j",
    "\"%s\" : 出力先ではありません（ワイルドカードは引用符で囲んでください）"};

const Message MSG_HINT_OPTION{"\"%s\" : \203I\203v\203V\203\207\203\223\202\306\202\265\202\304\210\265\202\242\202\334\202\265\202\275\201B\220\342\221\316\203p\203X\202\315\203h\203\211\203C\203u\226\274\202\360\225t\202\257\202\304\202\255\202\276\202\263\202\242\201i\227\341 C:/...\201j",
    "\"%s\" : オプションとして扱いました。絶対パスはドライブ名を付けてください（例 C:/...）"};

const Message ERRTEXT_OPEN{"\"%s\" : \203t\203@\203C\203\213\203I\201[\203v\203\223\203G\203\211\201[\n",
    "\"%s\" : ファイルオープンエラー\n"};

const Message ERRTEXT_ALLOC{"\203A\203\215\203P\201[\203V\203\207\203\223\203G\203\211\201[\n",
    "アロケーションエラー\n"};

const Message ERRTEXT_XYSIZE{"\202w\202x\203T\203C\203Y\217\356\225\361\202\252\225s\226\276\202\305\202\267\n",
    "ＸＹサイズ情報が不明です\n"};

const Message ERRTEXT_UNSUPPORTED{"\226\242\221\316\211\236\203f\201[\203^\202\305\202\267\n",
    "未対応データです\n"};

const Message ERRTEXT_NONE{"",
    ""};

const Message* const MESSAGE_CATALOGUE[] = {
    &MSG_USAGE_TITLE,
    &MSG_USAGE_NOTICE,
    &MSG_USAGE_BODY,
    &MSG_NO_MODE,
    &MSG_NOT_FOUND,
    &MSG_ABORT,
    &MSG_OPEN_SET,
    &MSG_OPEN_FILE,
    &MSG_OUTPUT_PATH,
    &MSG_IMAGE_DONE,
    &MSG_WRITE_ERROR,
    &MSG_NOT_OVERWRITTEN,
    &MSG_UNSUPPORTED_FILE,
    &MSG_HINT_DESTINATION,
    &MSG_HINT_OPTION,
    &ERRTEXT_OPEN,
    &ERRTEXT_ALLOC,
    &ERRTEXT_XYSIZE,
    &ERRTEXT_UNSUPPORTED,
    &ERRTEXT_NONE,
};
const size_t MESSAGE_CATALOGUE_SIZE = sizeof MESSAGE_CATALOGUE / sizeof MESSAGE_CATALOGUE[0];

void print_message(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    // Piece by piece, so that printing takes no memory: it reports allocation failures.
    const std::string_view format = console.catalogue_in_utf8 ? message.utf8 : message.cp932;
    const std::string_view* arg = args.begin();
    size_t from = 0;
    for (size_t at = format.find("%s"); at != std::string_view::npos; at = format.find("%s", from)) {
        console_write(console, format.data() + from, at - from);
        if (arg != args.end()) {
            console_write(console, arg->data(), arg->size());
            ++arg;
        }
        from = at + 2;
    }
    console_write(console, format.data() + from, format.size() - from);
}

void print_line(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    print_message(console, message, args);
    console_write(console, "\n", 1);
}

void print_usage(ConsoleOut& console)
{
    print_message(console, MSG_USAGE_TITLE);
    print_message(console, MSG_USAGE_NOTICE);
    print_line(console, MSG_USAGE_BODY);
}

void print_output_path(ConsoleOut& console, std::string_view bmp_path)
{
    print_message(console, MSG_OUTPUT_PATH, {bmp_path});
    console_flush(console);
}

void print_image_done(ConsoleOut& console)
{
    print_message(console, MSG_IMAGE_DONE);
}

void print_abort(ConsoleOut& console)
{
    print_line(console, MSG_ABORT);
}
