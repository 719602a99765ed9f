// The drawable and archived classes of the plot model, registered before anything is read.
// The application adds its window-side registrations on top; the file previews need only these.
#pragma once

void registerModelClasses();
