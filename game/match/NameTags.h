#pragma once
// What tells the players of a match apart wherever the interface names or shows them: a "CPU"
// tag beside a computer player's name, so a lone human never wonders who else is playing, and
// a disc in the player's colour behind every head on the scoreboard and the progress bar, so two
// look-alike characters (or two humans on the same character) differ at a glance. Both take
// their colour from Settings::PlayerColor.

namespace hh {

class Image;
class Text;

// Whether the computer plays this ID in the current match: every ID from the humans' count up.
bool IsComputerPlayer(int playerID);

// Gives a name its tag, hidden, so showing it later makes nothing new. Panels that name players
// build their names with one: an object made during a race and kept has been seen to change how
// the next rounds play out (seeds 1 and 42 of the recorded rounds), and the interface must
// never reach the race.
void AddComputerTag(Text& name);

// Shows the tag beside a name for a computer player and hides it for a human (or for no player,
// below 0). The tag takes the player's colour and the name's height, and sits on the side the
// name leaves room on: after a left-aligned or centred name (its first line), before a
// right-aligned one. Returns the room the tag takes beside the name, 0 when hidden.
float ShowComputerTag(Text& name, int playerID);

// For a name laid out in a row (the round's winners): its box fits the text, and a computer
// player's tag after it. Any other text in the row (the "+") takes playerID -1.
void FitNameAndTag(Text& name, int playerID);

// Colours the disc behind a head for a player, keeping the disc's own opacity.
void ColourHeadDisc(Image& disc, int playerID);

}  // namespace hh
