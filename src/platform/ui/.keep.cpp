// Keeps the UI library non-empty before its first widget lands.
