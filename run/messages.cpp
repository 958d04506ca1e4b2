#include "run/messages.h"

#include <string>

// \n“Vantrell”画像データBMP変換Tool Ver.0.03\n\t\t\t\t
const Message MSG_USAGE_TITLE{"\n\201gVantrell\201h\211\346\221\234\203f\201[\203^BMP\225\317\212\267Tool Ver.0.03\n\t\t\t\t"};

// ゲームの画像データを8ビットBMPファイルに変換します
const Message MSG_USAGE_NOTICE{"\203Q\201[\203\200\202\314\211\346\221\234\203f\201[\203^\202\3608\203r\203b\203gBMP\203t\203@\203C\203\213\202\311\225\317\212\267\202\265\202\334\202\267"};

// \n\n\tUsage : VORMEX2 [option] [filename] [drive&dir]\n\n\t【Options】\n\t  -Mn    : ファイル変換モードの指定､n=0～X（default無し）\n\n\t\t※ワイルドカード可\n\n
const Message MSG_USAGE_BODY{"\n\n\tUsage : VORMEX2 [option] [filename] [drive&dir]\n\n\t\201yOptions\201z\n\t  -Mn    : \203t\203@\203C\203\213\225\317\212\267\203\202\201[\203h\202\314\216w\222\350\244n=0\201`X\201idefault\226\263\202\265\201j\n\n\t\t\201\246\203\217\203C\203\213\203h\203J\201[\203h\211\302\n\n"};

// 変換モードを指定してください
const Message MSG_NO_MODE{"\225\317\212\267\203\202\201[\203h\202\360\216w\222\350\202\265\202\304\202\255\202\276\202\263\202\242"};

// "%s" : ファイルがみつかりません。\n
const Message MSG_NOT_FOUND{"\"%s\" : \203t\203@\203C\203\213\202\252\202\335\202\302\202\251\202\350\202\334\202\271\202\361\201B\n"};

// \n中断します。
const Message MSG_ABORT{"\n\222\206\222f\202\265\202\334\202\267\201B"};

// open %s\nopen %s\nopen %s\n
const Message MSG_OPEN_SET{"open %s\nopen %s\nopen %s\n"};

// open %s\n
const Message MSG_OPEN_FILE{"open %s\n"};

// -->%s
const Message MSG_OUTPUT_PATH{"-->%s"};

// \n
const Message MSG_IMAGE_DONE{"\n"};

// ライトエラーが発生しました。\n
const Message MSG_WRITE_ERROR{"\203\211\203C\203g\203G\203\211\201[\202\252\224\255\220\266\202\265\202\334\202\265\202\275\201B\n"};

// "%s" : ファイルオープンエラー\n
const Message ERRTEXT_OPEN{"\"%s\" : \203t\203@\203C\203\213\203I\201[\203v\203\223\203G\203\211\201[\n"};

// アロケーションエラー\n
const Message ERRTEXT_ALLOC{"\203A\203\215\203P\201[\203V\203\207\203\223\203G\203\211\201[\n"};

// ＸＹサイズ情報が不明です\n
const Message ERRTEXT_XYSIZE{"\202w\202x\203T\203C\203Y\217\356\225\361\202\252\225s\226\276\202\305\202\267\n"};

// 未対応データです\n
const Message ERRTEXT_UNSUPPORTED{"\226\242\221\316\211\236\203f\201[\203^\202\305\202\267\n"};

// (empty)
const Message ERRTEXT_NONE{""};

void print_message(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    std::string text;
    const std::string_view format = message.cp932;
    const std::string_view* arg = args.begin();
    size_t from = 0;
    for (size_t at = format.find("%s"); at != std::string_view::npos; at = format.find("%s", from)) {
        text.append(format, from, at - from);
        if (arg != args.end()) text += *arg++;
        from = at + 2;
    }
    text.append(format, from);
    console_write(console, text.data(), text.size());
}

void print_line(ConsoleOut& console, const Message& message)
{
    print_message(console, message);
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
