#pragma once

// While one lives on this thread, universeSeparator() and doublingOffset() answer what they read
// when it was made: a build that decodes thousands of dimmer texts reads the user defaults once,
// and a change to them counts from the next build. Nested scopes keep the outermost's values.
class DimmerPreferencesScope
{
public:
    DimmerPreferencesScope();
    ~DimmerPreferencesScope();
    DimmerPreferencesScope(const DimmerPreferencesScope &) = delete;
    DimmerPreferencesScope &operator=(const DimmerPreferencesScope &) = delete;

private:
    bool _outermost = false;
};
