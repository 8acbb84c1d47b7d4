// The game library; its parts join as they land.
