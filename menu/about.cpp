// The About screen: what KOPRAX is, who makes it, where help is, and how
// to start it.
#include "menu/menu.h"
#include "platform/platform.h"

// Written one after another from column 8 of row 2; the line ends place
// each text on its row.
static const char* const AboutTexts[] = {
    "KOPRAX prints VISCII files on dot-matrix printers (VISCII by Viet-Std).\n\r",
    "             KOPRAX uses the ZOVA word processor's *.PRF font files.\n\n\r",
    "            Laser printing: koprax-preview makes PNG pages for any printer.\n\n\r",
    "              KOPRAX, koprax-mkfont, koprax-preview: by the KOPRAX developers.\n\r",
    "                       Guide: README.md in the KOPRAX source, and the manuals.\n\r",
    "                      Help: man koprax, man koprax-mkfont, man koprax-preview\n\n\r",
    "         Usages:   1)   koprax <Enter>\n\n\r",
    "                          to enter KOPRAX's menu system, or\n\n\r",
    "                   2)   koprax filename <Enter> \n\n\r",
    "                          to bypass menu and use previous settings.\n\n\r",
    "           ESC/P dot-matrix printers with 9 or 24 pins are supported.\n\r",
    "\n        Printer on a USB, parallel or serial port, or in a spool queue.",
};

void ExplainKOPRAX()
{
    MoveHighlightTo(ItemAbout);
    clrscr();
    gotoxy(8, 2);
    for (const char* Text : AboutTexts)
        cputs(Text);
    gotoxy(14, 24);
    oputs("******* Press any key to return to main menu *******");
    int16_t InChar = (int16_t)getch();
    AbsorbChar((uint8_t)InChar);
    WriteMessages();
}
