// The logic panel beside the field: the nine lines that list the selected
// box's commands, its title, the selection and the scroll, and the keys
// and buttons that move through it.
#pragma once

#include <string>
#include <vector>

struct LogicBox;
class Play;

constexpr int kPanelLines = 9, kFirstPanelLine = 778, kPanelTitle = 90, kPanelTitle2 = 419;
constexpr int kPanelSelectedColour = 255, kPanelColour = 251;

// A panel text cut into the lines of a gadget width measured in font.
std::vector<std::string> WrapPanelText(const std::string& text, int font, int width);
// The item's panel text: its command text with the item number (from 1)
// in its first two characters.
std::string PanelItemText(const LogicBox& box, int entry, const Play& play, int item);
// Where each item of the box starts (entries), stopping after a terminal
// command.
std::vector<int> PanelItems(const LogicBox& box);

int FillLogicPanel(const LogicBox* box);
int RefreshLogicPanel(const LogicBox* box);
int SelectedLogicItem();
int SelectLogicPanelItem(int item);
void ResetLogicPanel(int item);
// The panel's first shown line and the lines laid out (tests).
int LogicPanelScroll();
const std::vector<std::string>& LogicPanelLines();
const std::vector<int>& LogicPanelLineItems();

// A click on line gadget 778-786.
void LogicPanelLineClicked(int gadget);
// The main screen's gadgets of logic editing (20, 21, 778-788, 1490,
// 1491); false for any other.
bool LogicPanelGadget(int gadget);
// Backspace and Delete: the selected box loses its commands from the
// selected line on.
void CutLogicAtSelectedLine();
// The keys of the panel; true when the key was one of them.
bool LogicPanelKey(unsigned key);
