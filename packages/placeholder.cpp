// Keeps the library non-empty while packages are being written.
