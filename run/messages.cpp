#include "run/messages.h"

#include <string>

// Each text three times: its code page 932 bytes, which are the text; the same
// characters in UTF-8 for a terminal that shows UTF-8 (a test holds every pair to
// iconv's conversion); and its English text, with the same arguments, for a user who
// reads English.

const Message MSG_USAGE_TITLE{
    "\n\201gVantrell\201h\211\346\221\234\203f\201[\203^BMP\225\317\212\267Tool Ver.0.03\n\t\t\t\t",
    "\n“Vantrell”画像データBMP変換Tool Ver.0.03\n\t\t\t\t",
    "\n\"Vantrell\" image data to BMP converter Ver.0.03\n\t\t\t\t"};

const Message MSG_USAGE_NOTICE{
    "\203Q\201[\203\200\202\314\211\346\221\234\203f\201[\203^\202\3608\203r\203b\203gBMP\203t\203@\203C\203\213\202\311\225\317\212\267\202\265\202\334\202\267",
    "ゲームの画像データを8ビットBMPファイルに変換します", "Converts the game's image data into 8-bit BMP files"};

const Message MSG_USAGE_BODY{
    "\n\n\tUsage : VORMEX2 [option] [filename] [drive&dir]\n\n\t\201yOptions\201z\n\t  -Mn    : \203t\203@\203C\203\213\225\317\212\267\203\202\201[\203h\202\314\216w\222\350\244n=0\201`X\201idefault\226\263\202\265\201j\n\n\t\t\201\246\203\217\203C\203\213\203h\203J\201[\203h\211\302\n\n",
    "\n\n\tUsage : VORMEX2 [option] [filename] [drive&dir]\n\n\t【Options】\n\t  -Mn    : ファイル変換モードの指定､n=0～X（default無し）\n\n\t\t※ワイルドカード可\n\n",
    "\n\n\tUsage : VORMEX2 [option] [filename] [drive&dir]\n\n\t[Options]\n\t  -Mn    : conversion mode, n=0 to 4 (no default)\n\n\t\t* wildcards allowed\n\n"};

const Message MSG_NO_MODE{
    "\225\317\212\267\203\202\201[\203h\202\360\216w\222\350\202\265\202\304\202\255\202\276\202\263\202\242",
    "変換モードを指定してください", "Give a conversion mode (-M0 to -M4)"};

const Message MSG_NOT_FOUND{
    "\"%s\" : \203t\203@\203C\203\213\202\252\202\335\202\302\202\251\202\350\202\334\202\271\202\361\201B\n",
    "\"%s\" : ファイルがみつかりません。\n", "\"%s\" : file not found.\n"};

const Message MSG_ABORT{"\n\222\206\222f\202\265\202\334\202\267\201B", "\n中断します。", "\nStopped."};

const Message MSG_OPEN_SET{"open %s\nopen %s\nopen %s\n", "open %s\nopen %s\nopen %s\n", "open %s\nopen %s\nopen %s\n"};

const Message MSG_OPEN_FILE{"open %s\n", "open %s\n", "open %s\n"};

const Message MSG_OUTPUT_PATH{"-->%s", "-->%s", "-->%s"};

const Message MSG_IMAGE_DONE{"\n", "\n", "\n"};

const Message MSG_WRITE_ERROR{
    "\203\211\203C\203g\203G\203\211\201[\202\252\224\255\220\266\202\265\202\334\202\265\202\275\201B\n",
    "ライトエラーが発生しました。\n", "A write error occurred.\n"};

const Message MSG_NOT_OVERWRITTEN{
    "\"%s\" : \202\261\202\314\216\300\215s\202\305\217\221\202\253\217o\202\265\215\317\202\335\202\314\202\275\202\337\217\343\217\221\202\253\202\265\202\334\202\271\202\361\n",
    "\"%s\" : この実行で書き出し済みのため上書きしません\n",
    "\"%s\" : not overwritten: this run already wrote it for another file\n"};

const Message MSG_UNSUPPORTED_FILE{"\"%s\" : \226\242\221\316\211\236\203f\201[\203^\202\305\202\267\n",
                                   "\"%s\" : 未対応データです\n", "\"%s\" : unsupported data (no file of this mode)\n"};

const Message MSG_HINT_DESTINATION{
    "\"%s\" : \217o\227\315\220\346\202\305\202\315\202\240\202\350\202\334\202\271\202\361\201i\203\217\203C\203\213\203h\203J\201[\203h\202\315\210\370\227p\225\204\202\305\210\315\202\361\202\305\202\255\202\276\202\263\202\242\201j",
    "\"%s\" : 出力先ではありません（ワイルドカードは引用符で囲んでください）",
    "\"%s\" : is not a destination (put wildcards in quotes)"};

const Message MSG_UNKNOWN_OPTION{
    "\225s\226\276\202\310\203I\203v\203V\203\207\203\223\202\305\202\267: %s\201i--help \202\360\216Q\217\306\201j",
    "不明なオプションです: %s（--help を参照）", "unknown option: %s (see --help)"};

const Message MSG_SUMMARY{
    "\211\346\221\234%s\226\207\202\360\217\221\202\253\217o\202\265\202\334\202\265\202\275\201i\203t\203@\203C\203\213%s\214\302\201A\226\342\221\350%s\214\217\201j",
    "画像%s枚を書き出しました（ファイル%s個、問題%s件）", "%s written from %s, %s"};

const Message MSG_PACK_SUMMARY{
    "\211\346\221\234%s\226\207\202\360\203Q\201[\203\200\203t\203@\203C\203\213%s\214\302\202\311\217\221\202\253\215\236\202\335\202\334\202\265\202\275\201i\226\342\221\350%s\214\217\201j",
    "画像%s枚をゲームファイル%s個に書き込みました（問題%s件）", "%s packed into %s, %s"};

// vormex2-pack

const Message MSG_PACK_USAGE_TITLE{
    "\n\201gVantrell\201hBMP\211\346\221\234\203f\201[\203^\213t\225\317\212\267Tool Ver.0.03\n\t\t\t\t",
    "\n“Vantrell”BMP画像データ逆変換Tool Ver.0.03\n\t\t\t\t",
    "\n\"Vantrell\" BMP to image data converter Ver.0.03\n\t\t\t\t"};

const Message MSG_PACK_USAGE_NOTICE{
    "\225\322\217W\202\265\202\275BMP\203t\203@\203C\203\213\202\360\203Q\201[\203\200\202\314\211\346\221\234\203f\201[\203^\202\311\226\337\202\265\202\334\202\267",
    "編集したBMPファイルをゲームの画像データに戻します", "Puts edited BMP files back into the game's image data"};

const Message MSG_PACK_USAGE_BODY{
    "\n\n\tUsage : VORMEX2-PACK [option] [filename] [drive&dir]\n\n\t\201yOptions\201z\n\t  -Mn    : \203t\203@\203C\203\213\225\317\212\267\203\202\201[\203h\202\314\216w\222\350\244n=0\201`4\201idefault\226\263\202\265\201j\n\n\t\t\201\246\203\217\203C\203\213\203h\203J\201[\203h\211\302\201i\210\352\222v\202\267\202\351\212\371\221\266\202\314\203t\203@\203C\203\213\202\360\217\221\202\253\222\274\202\265\202\334\202\267\201j\n\t\t\201\246drive&dir \202\315BMP\203t\203@\203C\203\213\202\314\202\240\202\351\217\352\217\212\n\n",
    "\n\n\tUsage : VORMEX2-PACK [option] [filename] [drive&dir]\n\n\t【Options】\n\t  -Mn    : ファイル変換モードの指定､n=0～4（default無し）\n\n\t\t※ワイルドカード可（一致する既存のファイルを書き直します）\n\t\t※drive&dir はBMPファイルのある場所\n\n",
    "\n\n\tUsage : VORMEX2-PACK [option] [filename] [drive&dir]\n\n\t[Options]\n\t  -Mn    : conversion mode, n=0 to 4 (no default)\n\n\t\t* wildcards allowed (every existing file that matches is rewritten)\n\t\t* drive&dir is where the BMP files are\n\n"};

const Message MSG_PICTURE_NOT_FOUND{
    "\"%s\" : \211\346\221\234\203t\203@\203C\203\213\202\252\202\335\202\302\202\251\202\350\202\334\202\271\202\361\201B\n",
    "\"%s\" : 画像ファイルがみつかりません。\n", "\"%s\" : picture file not found.\n"};

const Message MSG_COLOURS_ROUNDED{
    "\"%s\" : 32\222i\212K\202\305\225\\\202\271\202\310\202\242%s\220F\202\360\213\337\202\242\220F\202\311\212\333\202\337\202\334\202\265\202\275",
    "\"%s\" : 32段階で表せない%s色を近い色に丸めました",
    "\"%s\" : %s colours that 32 levels cannot show were rounded to the nearest"};
const Message MSG_COLOURS_MERGED{
    "\"%s\" : 32\222i\212K\202\305\225\\\202\271\202\310\202\242%s\220F\202\360\213\337\202\242\220F\202\311\212\333\202\337\202\334\202\265\202\275\201i\202\244\202\277%s\220F\202\315\225\312\202\314\220F\202\306\223\257\202\266\202\311\202\310\202\350\202\334\202\265\202\275\201j",
    "\"%s\" : 32段階で表せない%s色を近い色に丸めました（うち%s色は別の色と同じになりました）",
    "\"%s\" : %s colours that 32 levels cannot show were rounded to the nearest (%s of them became the same as another)"};

const Message MSG_BMP_NOT_BMP{
    "\"%s\" : BMP\203t\203@\203C\203\213\202\305\202\315\202\240\202\350\202\334\202\271\202\361\n",
    "\"%s\" : BMPファイルではありません\n", "\"%s\" : not a BMP file\n"};

const Message MSG_BMP_TRUNCATED{
    "\"%s\" : \203t\203@\203C\203\213\202\252\223r\222\206\202\305\220\330\202\352\202\304\202\242\202\334\202\267\n",
    "\"%s\" : ファイルが途中で切れています\n", "\"%s\" : the file is cut short\n"};

const Message MSG_BMP_BAD_HEADER{
    "\"%s\" : BMP\202\314\203w\203b\203_\202\252\220\263\202\265\202\255\202\240\202\350\202\334\202\271\202\361\n",
    "\"%s\" : BMPのヘッダが正しくありません\n", "\"%s\" : the BMP header is not valid\n"};

const Message MSG_BMP_DEPTH{
    "\"%s\" : \202\261\202\314\203r\203b\203g\220\224\202\314BMP\202\311\202\315\221\316\211\236\202\265\202\304\202\242\202\334\202\271\202\361\201i%s\203r\203b\203g\201j\n",
    "\"%s\" : このビット数のBMPには対応していません（%sビット）\n",
    "\"%s\" : BMP files of this depth are not supported (%s bits)\n"};

const Message MSG_BMP_COMPRESSION{
    "\"%s\" : \202\261\202\314\210\263\217k\214`\216\256\202\314BMP\202\311\202\315\221\316\211\236\202\265\202\304\202\242\202\334\202\271\202\361\n",
    "\"%s\" : この圧縮形式のBMPには対応していません\n", "\"%s\" : BMP files compressed this way are not supported\n"};

const Message MSG_BMP_TOO_MANY_COLOURS{
    "\"%s\" : \203J\203\211\201[\203e\201[\203u\203\213\202\252256\220F\202\360\222\264\202\246\202\304\202\242\202\334\202\267\n",
    "\"%s\" : カラーテーブルが256色を超えています\n", "\"%s\" : the colour table has more than 256 colours\n"};

const Message MSG_BMP_FILE_TOO_LARGE{
    "\"%s\" : \202\307\202\314\203\202\201[\203h\202\314\211\346\221\234\202\346\202\350\202\340\221\345\202\253\202\242\203t\203@\203C\203\213\202\305\202\267\n",
    "\"%s\" : どのモードの画像よりも大きいファイルです\n", "\"%s\" : the file is larger than any mode\'s picture\n"};

const Message MSG_PICTURE_SIZE{
    "\"%s\" : \202\261\202\314\203\202\201[\203h\202\305\202\315\210\265\202\246\202\310\202\242\211\346\221\234\203T\203C\203Y\202\305\202\267\201i%s\201~%s\201j\n",
    "\"%s\" : このモードでは扱えない画像サイズです（%s×%s）\n",
    "\"%s\" : a picture size this mode cannot hold (%sx%s)\n"};

const Message MSG_PICTURE_SIZE_DIFFERS{
    "\"%s\" : 1\226\207\226\332\202\306\211\346\221\234\203T\203C\203Y\202\252\210\341\202\242\202\334\202\267\201i%s\201~%s\201j\n",
    "\"%s\" : 1枚目と画像サイズが違います（%s×%s）\n", "\"%s\" : not the size of the first picture (%sx%s)\n"};

const Message MSG_TOO_MANY_PICTURES{
    "\"%s\" : 1\203t\203@\203C\203\213\202\311\223\374\202\351\211\346\221\234\202\315%s\226\207\202\334\202\305\202\305\202\267\n",
    "\"%s\" : 1ファイルに入る画像は%s枚までです\n", "\"%s\" : a file holds at most %s pictures\n"};

const Message MSG_TOO_MANY_ENTRIES{
    "\"%s\" : 1\203t\203@\203C\203\213\202\311\223\374\202\351\215\200\226\332\202\315%s\214\302\202\334\202\305\202\305\202\267\n",
    "\"%s\" : 1ファイルに入る項目は%s個までです\n", "\"%s\" : a file holds at most %s entries\n"};

const Message MSG_PACKED_ENDS{
    "\"%s\" : \220F0\202\306\220F2\202\252\202\307\202\277\202\347\202\340\215\225\202\314\202\275\202\337\201A\202\261\202\261\202\305\203f\201[\203^\202\314\217I\202\355\202\350\202\306\223\307\202\334\202\352\202\334\202\267\n",
    "\"%s\" : 色0と色2がどちらも黒のため、ここでデータの終わりと読まれます\n",
    "\"%s\" : colours 0 and 2 are both black, which reads as the end of the data here\n"};

const Message MSG_PACKED_READS_AS_ONE{
    "\"%s\" : \220F0\202\252\215\225\202\314\202\275\202\337\201A\211\346\221\2341\226\207\202\314\203t\203@\203C\203\213\202\306\223\307\202\334\202\352\202\334\202\267\n",
    "\"%s\" : 色0が黒のため、画像1枚のファイルと読まれます\n",
    "\"%s\" : colour 0 is black, which reads as a file of one picture\n"};

const Message MSG_NARROW_ALONE{
    "\"%s\" : \225\23548\202\314\211\346\221\234\202\31596\201~208\202\314\211\346\221\234\202\314\216\237\202\311\202\265\202\251\222u\202\257\202\334\202\271\202\361\n",
    "\"%s\" : 幅48の画像は96×208の画像の次にしか置けません\n",
    "\"%s\" : a picture 48 wide can only follow a 96x208 picture\n"};

const Message MSG_PAIR_PALETTE{
    "\"%s\" : \221O\202\31496\201~208\202\314\211\346\221\234\202\306\220F\202\252\210\341\202\242\202\334\202\267\201i\223\257\202\266\215\200\226\332\202\3142\226\207\202\315\223\257\202\266\203p\203\214\203b\203g\202\305\202\267\201j\n",
    "\"%s\" : 前の96×208の画像と色が違います（同じ項目の2枚は同じパレットです）\n",
    "\"%s\" : colours differ from the 96x208 picture before it (the two pictures of an entry share one palette)\n"};

const Message MSG_PICTURE_USED{
    "\"%s\" : \202\261\202\314\216\300\215s\202\305\225\312\202\314\203t\203@\203C\203\213\202\311\217\221\202\253\215\236\202\361\202\276\211\346\221\234\202\314\202\275\202\337\216g\202\242\202\334\202\271\202\361\n",
    "\"%s\" : この実行で別のファイルに書き込んだ画像のため使いません\n",
    "\"%s\" : not used: this run wrote it into another file\n"};

const Message MSG_NOT_PACKED{
    "\"%s\" : \217\221\202\253\215\236\202\335\202\360\222\206\216~\202\265\202\334\202\265\202\275\201i\212\371\221\266\202\314\203t\203@\203C\203\213\202\315\202\273\202\314\202\334\202\334\202\305\202\267\201j\n",
    "\"%s\" : 書き込みを中止しました（既存のファイルはそのままです）\n",
    "\"%s\" : nothing written (the existing files are unchanged)\n"};

// Where the pictures go, what a match gives, and the picture files a pattern matched.

const Message MSG_DESTINATION_CREATED{
    "\"%s\" : \217o\227\315\220\346\202\314\203f\203B\203\214\203N\203g\203\212\202\360\215\354\220\254\202\265\202\334\202\265\202\275\n",
    "\"%s\" : 出力先のディレクトリを作成しました\n", "\"%s\" : destination directory created\n"};

const Message MSG_DESTINATION_NOT_CREATED{
    "\"%s\" : \217o\227\315\220\346\202\314\203f\203B\203\214\203N\203g\203\212\202\360\215\354\220\254\202\305\202\253\202\334\202\271\202\361\n",
    "\"%s\" : 出力先のディレクトリを作成できません\n", "\"%s\" : cannot create the destination directory\n"};

const Message MSG_NO_PICTURE{"\"%s\" : \211\346\221\234\202\252\202\240\202\350\202\334\202\271\202\361\n",
                             "\"%s\" : 画像がありません\n", "\"%s\" : no picture in this file\n"};

const Message MSG_PICTURE_NOT_CONVERTED{
    "\"%s\" : \211\346\221\234\203t\203@\203C\203\213\202\314\202\275\202\337\225\317\212\267\202\265\202\334\202\271\202\361\n",
    "\"%s\" : 画像ファイルのため変換しません\n", "\"%s\" : a picture file, not converted\n"};

const Message MSG_PICTURE_NOT_PACKED{
    "\"%s\" : \211\346\221\234\203t\203@\203C\203\213\202\314\202\275\202\337\217\221\202\253\215\236\202\335\202\334\202\271\202\361\n",
    "\"%s\" : 画像ファイルのため書き込みません\n", "\"%s\" : a picture file, not written\n"};
// The PNG reader's refusals (a file cut short and a picture too large take the texts
// that BMP files have for them).
const Message MSG_PNG_NOT_PNG{
    "\"%s\" : PNG\203t\203@\203C\203\213\202\305\202\315\202\240\202\350\202\334\202\271\202\361\n",
    "\"%s\" : PNGファイルではありません\n", "\"%s\" : not a PNG file\n"};

const Message MSG_PNG_BAD_HEADER{
    "\"%s\" : PNG\202\314\203w\203b\203_\201iIHDR\201j\202\252\220\263\202\265\202\255\202\240\202\350\202\334\202\271\202\361\201i%s\201j\n",
    "\"%s\" : PNGのヘッダ（IHDR）が正しくありません（%s）\n", "\"%s\" : the PNG header (IHDR) is not valid (%s)\n"};

const Message MSG_PNG_DAMAGED{
    "\"%s\" : PNG\203t\203@\203C\203\213\202\252\211\363\202\352\202\304\202\242\202\334\202\267\201i%s\201j\n",
    "\"%s\" : PNGファイルが壊れています（%s）\n", "\"%s\" : the PNG file is damaged (%s)\n"};

const Message MSG_PNG_16_BIT{
    "\"%s\" : 16\203r\203b\203g\202\314PNG\202\311\202\315\221\316\211\236\202\265\202\304\202\242\202\334\202\271\202\361\201i1\203T\203\223\203v\203\2138\203r\203b\203g\210\310\211\272\202\305\225\333\221\266\202\265\202\304\202\255\202\276\202\263\202\242\201j\n",
    "\"%s\" : 16ビットのPNGには対応していません（1サンプル8ビット以下で保存してください）\n",
    "\"%s\" : 16-bit PNG files are not supported (save with at most 8 bits a sample)\n"};

const Message MSG_PNG_NOT_OPAQUE{
    "\"%s\" : \225s\223\247\226\276\202\305\202\310\202\242\211\346\221f\202\252\202\240\202\350\202\334\202\267\201ix=%s, y=%s\201A\215\266\217\343\202\2520, 0\201j\n",
    "\"%s\" : 不透明でない画素があります（x=%s, y=%s、左上が0, 0）\n",
    "\"%s\" : a pixel is not fully opaque (x=%s, y=%s, from 0, 0 at the top left)\n"};

const Message MSG_INDEX_PAST_TABLE{
    "\"%s\" : \203J\203\211\201[\203e\201[\203u\203\213\202\311\202\310\202\242\224\324\215\206\202\314\211\346\221f\202\252\202\240\202\350\202\334\202\267\201ix=%s, y=%s\201A\215\266\217\343\202\2520, 0\201B\224\324\215\206%s\201A\203e\201[\203u\203\213\202\315%s\220F\201j\n",
    "\"%s\" : カラーテーブルにない番号の画素があります（x=%s, y=%s、左上が0, 0。番号%s、テーブルは%s色）\n",
    "\"%s\" : a pixel's index is past the colour table (x=%s, y=%s, from 0, 0 at the top left; index %s, a table of %s)\n"};
// vormex2-pack on an existing game file: its pictures' colours and places, and the BMP
// files editors write.

const Message MSG_BMP_BAD_RLE{
    "\"%s\" : \210\263\217k\202\263\202\352\202\275\211\346\221f\202\314\203f\201[\203^\202\252\211\363\202\352\202\304\202\242\202\334\202\267\n",
    "\"%s\" : 圧縮された画素のデータが壊れています\n", "\"%s\" : the compressed pixel data is broken\n"};

const Message MSG_COLOURS_IN_FREE_ENTRIES{
    "\"%s\" : \203Q\201[\203\200\202\314\203p\203\214\203b\203g\202\311\202\310\202\242\220F\202\360\201A\216g\202\355\202\352\202\304\202\242\202\310\202\242\224\324\215\206\202\311\223\374\202\352\202\334\202\265\202\275\201i\225\317\202\355\202\301\202\275\224\324\215\206: %s\201j",
    "\"%s\" : ゲームのパレットにない色を、使われていない番号に入れました（変わった番号: %s）",
    "\"%s\" : colours the game's palette lacks took entries no pixel used (entries changed: %s)"};

const Message MSG_PALETTE_REPLACED{
    "\"%s\" : \203Q\201[\203\200\202\314\203p\203\214\203b\203g\202\311\202\310\202\242\220F\202\252\202\240\202\351\202\275\202\337\201A\211\346\221\234\202\314\220F\202\360\203p\203\214\203b\203g\202\311\202\265\202\334\202\265\202\275\201i%s\220F\202\252\225\317\202\355\202\350\202\334\202\265\202\275\201j",
    "\"%s\" : ゲームのパレットにない色があるため、画像の色をパレットにしました（%s色が変わりました）",
    "\"%s\" : colours the game's palette lacks: the picture's own colours became the palette (%s entries changed)"};

const Message MSG_COLOUR_NOT_IN_PALETTE{
    "\"%s\" : \203Q\201[\203\200\202\314\203p\203\214\203b\203g\202\311\202\310\202\242\220F\202\305\202\267\201i#%s\201A\215\305\217\211\202\315(%s, %s)\202\314\211\346\221f\201j\n",
    "\"%s\" : ゲームのパレットにない色です（#%s、最初は(%s, %s)の画素）\n",
    "\"%s\" : a colour the game's palette lacks (#%s, first at pixel (%s, %s))\n"};

const Message MSG_PICTURE_COLOURS{
    "\"%s\" : \220F\202\252%s\220F\202\240\202\350\201A\203p\203\214\203b\203g\202\314256\220F\202\311\216\373\202\334\202\350\202\334\202\271\202\361\n",
    "\"%s\" : 色が%s色あり、パレットの256色に収まりません\n", "\"%s\" : %s colours, more than the 256 of a palette\n"};

const Message MSG_PICTURE_GAP{
    "\"%s\" : \211\346\221\234\203t\203@\203C\203\213\202\252\202\335\202\302\202\251\202\350\202\334\202\271\202\361\201i\202\261\202\352\202\346\202\350\214\343\202\314\224\324\215\206\202\314\211\346\221\234\202\252\202\240\202\350\202\334\202\267\201j\n",
    "\"%s\" : 画像ファイルがみつかりません（これより後の番号の画像があります）\n",
    "\"%s\" : picture file not found (pictures of higher numbers are there)\n"};

const Message MSG_CANNOT_ADD{
    "\"%s\" : \202\261\202\314\203\202\201[\203h\202\305\202\315\203Q\201[\203\200\203t\203@\203C\203\213\202\314%s\226\207\202\346\202\350\214\343\202\311\211\346\221\234\202\360\221\253\202\271\202\334\202\271\202\361\n",
    "\"%s\" : このモードではゲームファイルの%s枚より後に画像を足せません\n",
    "\"%s\" : this mode cannot add pictures to the %s the game file holds\n"};

const Message MSG_SIZE_NOT_EXISTING{
    "\"%s\" : \203Q\201[\203\200\203t\203@\203C\203\213\202\314\211\346\221\234\202\306\203T\203C\203Y\202\252\210\341\202\242\202\334\202\267\201i%s\201~%s\201A\203Q\201[\203\200\203t\203@\203C\203\213\202\305\202\315%s\201~%s\201j\n",
    "\"%s\" : ゲームファイルの画像とサイズが違います（%s×%s、ゲームファイルでは%s×%s）\n",
    "\"%s\" : not the size of the game file's picture (%sx%s; the game file's is %sx%s)\n"};

const Message MSG_GAME_FILE_UNREADABLE{
    "\"%s\" : vormex2\202\252\203G\203\211\201[\202\310\202\265\202\311\223\307\202\337\202\310\202\242\203t\203@\203C\203\213\202\314\202\275\202\337\217\221\202\253\215\236\202\335\202\334\202\271\202\361\n",
    "\"%s\" : vormex2がエラーなしに読めないファイルのため書き込みません\n",
    "\"%s\" : not written: vormex2 cannot read this file without an error\n"};

const Message MSG_PICTURE_CHANGED{
    "\"%s\" : \217\221\202\253\215\236\202\335\202\314\223r\222\206\202\305\211\346\221\234\203t\203@\203C\203\213\202\252\225\317\202\355\202\350\202\334\202\265\202\275\n",
    "\"%s\" : 書き込みの途中で画像ファイルが変わりました\n",
    "\"%s\" : the picture file changed while the game file was written\n"};

const Message MSG_PARTS_SHARED{
    "\"%s\" : \202\331\202\251\202\314\211\346\221\234\202\306\223\257\202\266\203o\203C\203g\202\360\216g\202\301\202\304\202\242\202\351\202\275\202\337\201A\202\261\202\314\211\346\221\234\202\276\202\257\202\360\225\317\202\246\202\347\202\352\202\334\202\271\202\361\n",
    "\"%s\" : ほかの画像と同じバイトを使っているため、この画像だけを変えられません\n",
    "\"%s\" : shares its bytes with another picture: it cannot change alone\n"};

const Message MSG_MOVED_BEHIND{
    "\"%s\" : \214\263\202\314\217\352\217\212\202\311\223\374\202\347\202\310\202\242\202\275\202\337\201A%s\202\314\202\261\202\352\202\346\202\350\214\343\202\353\202\360%s\203o\203C\203g\202\270\202\347\202\265\202\334\202\265\202\275",
    "\"%s\" : 元の場所に入らないため、%sのこれより後ろを%sバイトずらしました",
    "\"%s\" : does not fit its old place: what follows it in %s moved %s bytes further"};

const Message MSG_MOVED_TO_END{
    "\"%s\" : \214\263\202\314\217\352\217\212\202\311\222u\202\257\202\310\202\242\202\275\202\337\201A\203t\203@\203C\203\213\202\314\217I\202\355\202\350\202\311\222u\202\253\202\334\202\265\202\275",
    "\"%s\" : 元の場所に置けないため、ファイルの終わりに置きました",
    "\"%s\" : cannot stay in its old place: put at the end of the file"};

const Message MSG_PICTURES_ADDED{"\"%s\" : \211\346\221\234\202\360%s\226\207\221\253\202\265\202\334\202\265\202\275",
                                 "\"%s\" : 画像を%s枚足しました", "\"%s\" : %s pictures added"};

// vormex2-pack: pictures saved as PNG files

const Message MSG_PICTURE_TWICE{
    "\"%s\" : \223\257\202\266\224\324\215\206\202\314PNG\203t\203@\203C\203\213 \"%s\" \202\340\202\240\202\350\202\334\202\267\201i\202\307\202\277\202\347\202\251\210\352\225\373\202\311\202\265\202\304\202\255\202\276\202\263\202\242\201j\n",
    "\"%s\" : 同じ番号のPNGファイル \"%s\" もあります（どちらか一方にしてください）\n",
    "\"%s\" : there is a PNG file \"%s\" of the same number too (keep only one)\n"};

const Message MSG_PICTURE_TRUE_COLOUR{
    "\"%s\" : \203t\203\213\203J\203\211\201[\202\314\211\346\221\234\202\314\202\275\202\337\201A\220F\202\305\203Q\201[\203\200\202\314\203p\203\214\203b\203g\202\311\215\207\202\355\202\271\202\334\202\267",
    "\"%s\" : フルカラーの画像のため、色でゲームのパレットに合わせます",
    "\"%s\" : a true-colour picture: its colours are matched to the game's palette"};

// A game file's members left half put in place by a run that was killed

const Message MSG_COMMIT_COMPLETED{
    "\"%s\" : \222\206\222f\202\263\202\352\202\275\217\221\202\253\215\236\202\335\202\360\212\256\227\271\202\265\202\334\202\265\202\275\n",
    "\"%s\" : 中断された書き込みを完了しました\n", "\"%s\" : an interrupted write was completed\n"};

const Message MSG_COMMIT_UNDONE{
    "\"%s\" : \222\206\222f\202\263\202\352\202\275\217\221\202\253\215\236\202\335\202\360\216\346\202\350\217\301\202\265\202\334\202\265\202\275\n",
    "\"%s\" : 中断された書き込みを取り消しました\n", "\"%s\" : an interrupted write was undone\n"};

const Message MSG_COMMIT_NOT_COMPLETED{
    "\"%s\" : \222\206\222f\202\263\202\352\202\275\217\221\202\253\215\236\202\335\202\360\212\256\227\271\202\305\202\253\202\334\202\271\202\361\n",
    "\"%s\" : 中断された書き込みを完了できません\n", "\"%s\" : cannot complete an interrupted write\n"};

// A game file's lock and the record of a killed run's commit; a commit not made durable

const Message MSG_LOCK_WAITING{
    "\"%s\" : \221\274\202\314\216\300\215s\202\252\217I\202\355\202\351\202\314\202\360\221\322\202\301\202\304\202\242\202\334\202\267",
    "\"%s\" : 他の実行が終わるのを待っています", "\"%s\" : waiting for another run to finish"};

const Message MSG_LOCK_UNUSABLE{
    "\"%s\" : \203\215\203b\203N\203t\203@\203C\203\213 %s \202\252\216g\202\246\202\310\202\242\202\275\202\337\223\307\202\335\217\221\202\253\202\265\202\334\202\271\202\361\201i%s\201j\n",
    "\"%s\" : ロックファイル %s が使えないため読み書きしません（%s）\n",
    "\"%s\" : not read or written: its lock file %s cannot be used (%s)\n"};

const Message MSG_RECORD_REFUSED{
    "\"%s\" : \222\206\222f\202\263\202\352\202\275\217\221\202\253\215\236\202\335\202\314\213L\230^ %s \202\315\216\300\215s\202\265\202\334\202\271\202\361\201i%s\201j\n",
    "\"%s\" : 中断された書き込みの記録 %s は実行しません（%s）\n",
    "\"%s\" : the record of an interrupted write, %s, is not carried out (%s)\n"};

const Message MSG_COMMIT_FOR_ANOTHER{
    "\"%s\" : \222\206\222f\202\263\202\352\202\275\217\221\202\253\215\236\202\335\202\252\202\240\202\350\202\334\202\267\201B\202\261\202\314\203t\203H\203\213\203_\202\311\217\221\202\253\215\236\202\337\202\351\227\230\227p\216\322\202\252 vormex2 \202\251 vormex2-pack \202\360\216\300\215s\202\267\202\351\202\306\212\256\227\271\202\265\202\334\202\267\n",
    "\"%s\" : 中断された書き込みがあります。このフォルダに書き込める利用者が vormex2 か vormex2-pack を実行すると完了します\n",
    "\"%s\" : an interrupted write is left here: a run of vormex2 or vormex2-pack by a user who may write this folder completes it\n"};

const Message MSG_NOT_DURABLE{
    "\"%s\" : \203t\203@\203C\203\213\202\315\222u\202\253\212\267\202\246\202\334\202\265\202\275\202\252\201A\203f\203B\203X\203N\202\326\202\314\217\221\202\253\215\236\202\335\202\252\212m\202\251\202\337\202\347\202\352\202\334\202\271\202\361\n",
    "\"%s\" : ファイルは置き換えましたが、ディスクへの書き込みが確かめられません\n",
    "\"%s\" : the files were replaced but are not yet safe on disk\n"};

const Message MSG_WHY_LINK{"\203\212\203\223\203N\202\305\202\267", "リンクです", "it is a link"};

const Message MSG_WHY_NOT_A_FILE{
    "\222\312\217\355\202\314\203t\203@\203C\203\213\202\305\202\315\202\240\202\350\202\334\202\271\202\361",
    "通常のファイルではありません", "it is not a regular file"};

const Message MSG_WHY_ANOTHER_OWNER{
    "\221\274\202\314\227\230\227p\216\322\202\314\203t\203@\203C\203\213\202\305\202\267", "他の利用者のファイルです",
    "it belongs to another user"};

const Message MSG_WHY_NO_PERMISSION{
    "\215\354\202\351\202\261\202\306\202\340\212J\202\255\202\261\202\306\202\340\202\305\202\253\202\334\202\271\202\361",
    "作ることも開くこともできません", "it can be neither made nor opened"};

const Message MSG_WHY_NOT_OWN{
    "\202\261\202\314\203Q\201[\203\200\203t\203@\203C\203\213\202\314\202\340\202\314\210\310\212O\202\314\203t\203@\203C\203\213\202\360\216w\202\265\202\304\202\242\202\334\202\267",
    "このゲームファイルのもの以外のファイルを指しています", "it names files that are not this game file's"};

const Message ERRTEXT_OPEN{"\"%s\" : \203t\203@\203C\203\213\203I\201[\203v\203\223\203G\203\211\201[\n",
                           "\"%s\" : ファイルオープンエラー\n", "\"%s\" : file open error\n"};

const Message MSG_TOO_MANY_OPEN_FILES{
    "\"%s\" : \212J\202\242\202\304\202\242\202\351\203t\203@\203C\203\213\202\252\221\275\202\267\202\254\202\334\202\267\n",
    "\"%s\" : 開いているファイルが多すぎます\n", "\"%s\" : too many open files\n"};

const Message ERRTEXT_ALLOC{"\203A\203\215\203P\201[\203V\203\207\203\223\203G\203\211\201[\n",
                            "アロケーションエラー\n", "Memory allocation error\n"};

const Message ERRTEXT_XYSIZE{"\202w\202x\203T\203C\203Y\217\356\225\361\202\252\225s\226\276\202\305\202\267\n",
                             "ＸＹサイズ情報が不明です\n",
                             "Unknown XY size: the map's cell count is in no size table\n"};

const Message ERRTEXT_UNSUPPORTED{"\226\242\221\316\211\236\203f\201[\203^\202\305\202\267\n", "未対応データです\n",
                                  "Unsupported data: an entry of a size this mode does not read\n"};

const Message ERRTEXT_NONE{"", "", ""};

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
    &MSG_UNKNOWN_OPTION,
    &MSG_SUMMARY,
    &MSG_PACK_SUMMARY,
    &MSG_PACK_USAGE_TITLE,
    &MSG_PACK_USAGE_NOTICE,
    &MSG_PACK_USAGE_BODY,
    &MSG_PICTURE_NOT_FOUND,
    &MSG_COLOURS_ROUNDED,
    &MSG_COLOURS_MERGED,
    &MSG_BMP_NOT_BMP,
    &MSG_BMP_TRUNCATED,
    &MSG_BMP_BAD_HEADER,
    &MSG_BMP_DEPTH,
    &MSG_BMP_COMPRESSION,
    &MSG_BMP_TOO_MANY_COLOURS,
    &MSG_BMP_FILE_TOO_LARGE,
    &MSG_PICTURE_SIZE,
    &MSG_PICTURE_SIZE_DIFFERS,
    &MSG_TOO_MANY_PICTURES,
    &MSG_TOO_MANY_ENTRIES,
    &MSG_PACKED_ENDS,
    &MSG_PACKED_READS_AS_ONE,
    &MSG_NARROW_ALONE,
    &MSG_PAIR_PALETTE,
    &MSG_PICTURE_USED,
    &MSG_NOT_PACKED,
    &MSG_DESTINATION_CREATED,
    &MSG_DESTINATION_NOT_CREATED,
    &MSG_NO_PICTURE,
    &MSG_PICTURE_NOT_CONVERTED,
    &MSG_PICTURE_NOT_PACKED,
    &MSG_PNG_NOT_PNG,
    &MSG_PNG_BAD_HEADER,
    &MSG_PNG_DAMAGED,
    &MSG_PNG_16_BIT,
    &MSG_PNG_NOT_OPAQUE,
    &MSG_INDEX_PAST_TABLE,
    &MSG_BMP_BAD_RLE,
    &MSG_PALETTE_REPLACED,
    &MSG_COLOURS_IN_FREE_ENTRIES,
    &MSG_COLOUR_NOT_IN_PALETTE,
    &MSG_PICTURE_COLOURS,
    &MSG_PICTURE_GAP,
    &MSG_CANNOT_ADD,
    &MSG_SIZE_NOT_EXISTING,
    &MSG_GAME_FILE_UNREADABLE,
    &MSG_PICTURE_CHANGED,
    &MSG_PARTS_SHARED,
    &MSG_MOVED_BEHIND,
    &MSG_MOVED_TO_END,
    &MSG_PICTURES_ADDED,
    &MSG_PICTURE_TWICE,
    &MSG_PICTURE_TRUE_COLOUR,
    &MSG_COMMIT_COMPLETED,
    &MSG_COMMIT_UNDONE,
    &MSG_COMMIT_NOT_COMPLETED,
    &MSG_LOCK_WAITING,
    &MSG_LOCK_UNUSABLE,
    &MSG_RECORD_REFUSED,
    &MSG_COMMIT_FOR_ANOTHER,
    &MSG_NOT_DURABLE,
    &MSG_WHY_LINK,
    &MSG_WHY_NOT_A_FILE,
    &MSG_WHY_ANOTHER_OWNER,
    &MSG_WHY_NO_PERMISSION,
    &MSG_WHY_NOT_OWN,
    &ERRTEXT_OPEN,
    &MSG_TOO_MANY_OPEN_FILES,
    &ERRTEXT_ALLOC,
    &ERRTEXT_XYSIZE,
    &ERRTEXT_UNSUPPORTED,
    &ERRTEXT_NONE,
};
const size_t MESSAGE_CATALOGUE_SIZE = sizeof MESSAGE_CATALOGUE / sizeof MESSAGE_CATALOGUE[0];

std::string_view message_text(const ConsoleOut& console, const Message& message)
{
    return console.catalogue_in_english ? message.english : console.catalogue_in_utf8 ? message.utf8 : message.cp932;
}

namespace {

// Writes a text with its arguments, piece by piece, so that writing takes no memory:
// it reports allocation failures.
void write_message(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    const std::string_view format = message_text(console, message);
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

// The texts that tell where a run is: an input opened, an output begun or done.
bool is_progress(const Message& message)
{
    return &message == &MSG_OPEN_SET || &message == &MSG_OPEN_FILE || &message == &MSG_OUTPUT_PATH ||
           &message == &MSG_IMAGE_DONE;
}

// Under --quiet, the last progress text: a problem that follows it is about that input
// or ends that output's line. A picture done leaves nothing to hold.
void hold_progress(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    if (!is_progress(message)) return;
    console.held_progress.clear();
    if (&message == &MSG_IMAGE_DONE) return;
    const std::string_view format = message_text(console, message);
    const std::string_view* arg = args.begin();
    size_t from = 0;
    for (size_t at = format.find("%s"); at != std::string_view::npos; at = format.find("%s", from)) {
        console.held_progress.append(format.substr(from, at - from));
        if (arg != args.end()) console.held_progress.append(*arg++);
        from = at + 2;
    }
    console.held_progress.append(format.substr(from));
}

void write_problem(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    if (!console.held_progress.empty()) {
        console_write(console, console.held_progress.data(), console.held_progress.size());
        console.held_progress.clear();  // keeps its storage: no allocation here
    }
    write_message(console, message, args);
}

// "1 picture", "2 pictures".
std::string counted(int count, std::string_view noun)
{
    std::string text = std::to_string(count) + " ";
    text.append(noun);
    if (count != 1) text += 's';
    return text;
}

}  // namespace

void print_message(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    if (console.quiet) {
        hold_progress(console, message, args);
        return;
    }
    write_message(console, message, args);
}

void print_line(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    if (console.quiet) return hold_progress(console, message, args);
    write_message(console, message, args);
    console_write(console, "\n", 1);
}

void print_problem(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    print_problem_outcome(console, message, args);
    ++console.problems;
}

void print_problem_line(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    print_problem(console, message, args);
    console_write(console, "\n", 1);
}

void print_problem_outcome(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    write_problem(console, message, args);
}

void print_wait_line(ConsoleOut& console, const Message& message, std::initializer_list<std::string_view> args)
{
    write_problem(console, message, args);
    console_write(console, "\n", 1);
}

void print_summary(ConsoleOut& console, const Message& summary, int pictures, int files)
{
    const int problems = console.problems;
    if (console.catalogue_in_english) {
        const std::string_view file_noun = &summary == &MSG_PACK_SUMMARY ? "game file" : "file";
        write_problem(console, summary,
                      {counted(pictures, "picture"), counted(files, file_noun), counted(problems, "problem")});
    } else {
        write_problem(console, summary, {std::to_string(pictures), std::to_string(files), std::to_string(problems)});
    }
    console_write(console, "\n", 1);
}

void print_usage(ConsoleOut& console)
{
    write_message(console, MSG_USAGE_TITLE, {});
    write_message(console, MSG_USAGE_NOTICE, {});
    write_message(console, MSG_USAGE_BODY, {});
    console_write(console, "\n", 1);
}

void print_pack_usage(ConsoleOut& console)
{
    write_message(console, MSG_PACK_USAGE_TITLE, {});
    write_message(console, MSG_PACK_USAGE_NOTICE, {});
    write_message(console, MSG_PACK_USAGE_BODY, {});
    console_write(console, "\n", 1);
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
    print_problem_line(console, MSG_ABORT);
}
