Global Const ZTS_ERROR = 32767
