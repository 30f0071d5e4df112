// The title screen: the picture built in stages while the logo music plays at start-up, with
// the later captions timed by the music's measure counter, skipped by a key or a click.
#pragma once

namespace hv {

// Runs the whole title sequence; returns with the screen cleared and the music stopped.
void ShowTitleScreen();
// Sets `skip` when a key is waiting (every waiting key is read and dropped) or when the left
// or the right mouse button was pressed since the last look. Never clears it.
void CheckSkip(bool& skip);
// One filled note head of the title picture at virtual (x, y), size factors sx by sy, in the
// current drawing colour.
void DrawTitleNote(double x, double y, double sx, double sy);

// The maker's name, the maker's notice and the designer credit of the title picture.
extern const char* const TITLE_MAKER_NAME;
extern const char* const TITLE_MAKER_NOTICE;
extern const char* const TITLE_DESIGNER_CREDIT;

}  // namespace hv
