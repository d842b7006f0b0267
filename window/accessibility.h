#pragma once

// Makes assistive technology report a tool button that lies wholly outside its parent's
// area (below the client area of the compact window) as not showing, as a sighted user
// finds it; the button itself stays as it is. Installed once per process; it applies to
// buttons whose accessible interface is asked for afterwards.
void ReportClippedButtonsAsNotShowing();
