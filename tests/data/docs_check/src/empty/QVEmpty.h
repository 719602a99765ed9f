// A folder without its page.
class QVEmpty
{
};
