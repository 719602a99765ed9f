// A class for the documentation check to find.
class QVPresent
{
public:
    int value() const;
};
