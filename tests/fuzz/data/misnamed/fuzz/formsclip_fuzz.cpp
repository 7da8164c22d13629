// its seeds lie under another name
