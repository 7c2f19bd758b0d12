-- The race database: the working tables of one race day, the odds and payout
-- tables, the lookup tables and the stored queries.
--
-- How this file is read when a new database is created: a statement ends with
-- ";" at the end of a line, and lines starting with "--" are comments, also
-- inside a statement. A quoted text must therefore never hold an empty line, a
-- line starting with "--" or a line ending in ";".
--
-- Column kinds: TEXT for texts (codes keep their leading zeros), INTEGER for
-- whole numbers and REAL for rates and odds. The readers hand some numbers over
-- as the digits of the record ("05", "2002"); the INTEGER affinity stores them
-- as numbers, so that statements can compare them with bare numbers.
--
-- Key indexes are named "<table>.<index>" (SQLite keeps index names unique per
-- database, while several tables have their own "PKEY"); the table view finds
-- them by the part after the dot, without regard to case. Other indexes are
-- named idx_<table>_<columns> and only serve the known queries.
--
-- No column is NOT NULL: readers add a row with part of its columns first and
-- fill the rest later. Defaults are given where a reader relies on them.

-- ---------------------------------------------------------------------------
-- Working tables of one race day
-- ---------------------------------------------------------------------------

-- Venues of the day, in the order of the race-card file; kai is the meeting
-- code sent to the IPAT service, RACECD the ten-character race-code prefix.
CREATE TABLE "T_kaisaiti" (
    "kno" INTEGER,
    "kaisaiti" TEXT,
    "kai" TEXT,
    "RACECD" TEXT
);

CREATE UNIQUE INDEX "T_kaisaiti.PrimaryKey" ON "T_kaisaiti" ("kaisaiti");

-- The meeting date of the day: one row, seq 1.
CREATE TABLE "T_kaisaibiM" (
    "seq" INTEGER,
    "kaisaibi" TEXT
);

CREATE UNIQUE INDEX "T_kaisaibiM.PrimaryKey" ON "T_kaisaibiM" ("seq");

-- Races of the day, one row per race. JYOKEN1 is the class code; "00001"
-- marks a newcomer race. パターン is the odds pattern of the index computation,
-- the odds* columns flag final odds downloaded from IPAT.
CREATE TABLE "W_DEN1" (
    "RACECD" TEXT,
    "basyo" TEXT,
    "basyocd" TEXT,
    "kai" TEXT,
    "KAISAI" TEXT,
    "RACE" TEXT,
    "ne" INTEGER,
    "ga" INTEGER,
    "hi" INTEGER,
    "youbi" TEXT,
    "CYUTI" TEXT,
    "IPNTOK" TEXT,
    "HIRSYO" TEXT,
    "JUKAIS" TEXT,
    "TOKU15" TEXT,
    "TOKU7" TEXT,
    "grade" TEXT,
    "JPNFLG" TEXT,
    "BEBAHNCD" TEXT,
    "BEBAHN" TEXT,
    "JYOHUK1" TEXT,
    "JYOHUK2" TEXT,
    "NSEIGEN" TEXT,
    "JYONS" TEXT,
    "JYOKEN1" TEXT,
    "SHIBADA" TEXT,
    "USA" TEXT,
    "UTISOTO" TEXT,
    "COUrsE" TEXT,
    "kyori" INTEGER,
    "CRECFLG" TEXT,
    "CRNEGAHI" TEXT,
    "CRTIME" TEXT,
    "CRKBAMEI" TEXT,
    "CRKINRYO" TEXT,
    "CRKISYU" TEXT,
    "KRNEGAHI" TEXT,
    "KRTIME" TEXT,
    "KRKBAMEI" TEXT,
    "KRKINRYO" TEXT,
    "KRKISYU" TEXT,
    "KRBASYOCD" TEXT,
    "RRNEGAHI" TEXT,
    "RRTIME" TEXT,
    "RRKBAMEI" TEXT,
    "RRKINRYO" TEXT,
    "RRKISYU" TEXT,
    "RRBASYOCD" TEXT,
    "SHOKIN1" INTEGER,
    "SHOKIN2" INTEGER,
    "SHOKIN3" INTEGER,
    "SHOKIN4" INTEGER,
    "SHOKIN5" INTEGER,
    "HUKASYO" INTEGER,
    "MAEURIF" TEXT,
    "HASOU" TEXT,
    "TOSU" INTEGER,
    "TRITOS" INTEGER,
    "STIMER" TEXT,
    "STIMEO" TEXT,
    "pace" TEXT,
    "レース短評" TEXT,
    "レース展開11" TEXT,
    "レース展開12" TEXT,
    "レース展開13" TEXT,
    "レース展開14" TEXT,
    "レース展開21" TEXT,
    "レース展開22" TEXT,
    "レース展開23" TEXT,
    "レース展開24" TEXT,
    "レース展開31" TEXT,
    "レース展開32" TEXT,
    "レース展開33" TEXT,
    "レース展開34" TEXT,
    "レース展開41" TEXT,
    "レース展開42" TEXT,
    "レース展開43" TEXT,
    "レース展開44" TEXT,
    "予想者名2" TEXT,
    "MKDATE" TEXT,
    "パターン" INTEGER,
    "oddstan" INTEGER,
    "oddsuma" INTEGER,
    "oddsumatan" INTEGER,
    "odds3fuku" INTEGER,
    "oddswide" INTEGER
);

CREATE UNIQUE INDEX "W_DEN1.PKEY" ON "W_DEN1" ("RACECD");

-- Runners, one row per runner. RATING stays the three characters of the
-- runner file ("400" when it has none); the views read it as a number.
-- The figures after it are written by the index computation, 着順 by the payout
-- download. The index computation names the point additions 加算１ … 加算４:
-- table views (Table::set, Table::value) and query results match column names
-- after NFKC normalisation, so both spellings reach these columns there; the
-- text of an SQL statement must use the ASCII digits.
CREATE TABLE "W_DEN2" (
    "RACECD" TEXT,
    "WAKBAN" TEXT,
    "umaban" INTEGER,
    "UMACD" TEXT,
    "KBAMEI" TEXT,
    "UMAKICD" TEXT,
    "SEIBET" TEXT,
    "NENREI" TEXT,
    "banusi" TEXT,
    "BBANUSI" TEXT,
    "BLINK" TEXT,
    "kinryo" TEXT,
    "BKISYCD" TEXT,
    "kisyu" TEXT,
    "BKISYU" TEXT,
    "touzai" TEXT,
    "KISYOZOK" TEXT,
    "BKKYUSCD" TEXT,
    "MINARAI" TEXT,
    "KAWARIF" TEXT,
    "BKYUSCD" TEXT,
    "kyusya" TEXT,
    "BKYUSYA" TEXT,
    "KYSYOZOK" TEXT,
    "RTMKMM" TEXT,
    "BYOSO" TEXT,
    "YOSO2" TEXT,
    "TKYAJIR1" TEXT,
    "TKYAJIR2" TEXT,
    "TKYAJIR3" TEXT,
    "MKDATE" TEXT,
    "RATING" TEXT,
    "スピード指数" TEXT,
    "過去の出走状況" TEXT,
    "休養理由" TEXT,
    "場所別成績" TEXT,
    "RT順位" INTEGER,
    "RT率" REAL,
    "騎手万指数" INTEGER,
    "騎手万指数no" INTEGER,
    "人気順位" INTEGER,
    "人気率" REAL,
    "oddsptn" INTEGER,
    "基準指数" REAL,
    "総合率" REAL,
    "加算1" INTEGER DEFAULT 0,
    "加算2" INTEGER DEFAULT 0,
    "加算3" INTEGER DEFAULT 0,
    "加算4" INTEGER DEFAULT 0,
    "WP" INTEGER,
    "WP順位" INTEGER,
    "着順" INTEGER
);

CREATE UNIQUE INDEX "W_DEN2.PKEY" ON "W_DEN2" ("RACECD", "UMACD");

CREATE INDEX "idx_W_DEN2_RACECD_umaban" ON "W_DEN2" ("RACECD", "umaban");

-- Training of each runner: three workouts (no suffix, 2, 3) and the comments.
CREATE TABLE "W_SEI2調教" (
    "RACECD" TEXT,
    "UMACD" TEXT,
    "TKKFLG" TEXT,
    "TKKSKYCD" TEXT,
    "TKNEGAHI" TEXT,
    "TKBASYO" TEXT,
    "TKCOURSE" TEXT,
    "TKBABA" TEXT,
    "TK8F" TEXT,
    "TK7F" TEXT,
    "TK6F" TEXT,
    "TK5F" TEXT,
    "TK4F" TEXT,
    "TK3F" TEXT,
    "TK1F" TEXT,
    "TKNANBU" TEXT,
    "TKASIRO" TEXT,
    "TKYAJIR" TEXT,
    "TKZF" TEXT,
    "TKKFLG2" TEXT,
    "TKKSKYCD2" TEXT,
    "TKNEGAHI2" TEXT,
    "TKBASYO2" TEXT,
    "TKCOURSE2" TEXT,
    "TKBABA2" TEXT,
    "TK8F2" TEXT,
    "TK7F2" TEXT,
    "TK6F2" TEXT,
    "TK5F2" TEXT,
    "TK4F2" TEXT,
    "TK3F2" TEXT,
    "TK1F2" TEXT,
    "TKNANBU2" TEXT,
    "TKASIRO2" TEXT,
    "TKYAJIR2" TEXT,
    "TKZF2" TEXT,
    "TKKFLG3" TEXT,
    "TKKSKYCD3" TEXT,
    "TKNEGAHI3" TEXT,
    "TKBASYO3" TEXT,
    "TKCOURSE3" TEXT,
    "TKBABA3" TEXT,
    "TK8F3" TEXT,
    "TK7F3" TEXT,
    "TK6F3" TEXT,
    "TK5F3" TEXT,
    "TK4F3" TEXT,
    "TK3F3" TEXT,
    "TK1F3" TEXT,
    "TKNANBU3" TEXT,
    "TKASIRO3" TEXT,
    "TKYAJIR3" TEXT,
    "TKZF3" TEXT,
    "TKAF" TEXT,
    "TKA" TEXT,
    "調教短評" TEXT,
    "調教本数コース" TEXT,
    "調教本数坂路" TEXT,
    "調教本数プール" TEXT,
    "休養理由" TEXT
);

CREATE UNIQUE INDEX "W_SEI2調教.PKEY" ON "W_SEI2調教" ("RACECD", "UMACD");

-- Horses running on the day. SPSISU0 and 前走タイム差 default to 0: the horse
-- reader only raises them, and the index computation adds them up.
CREATE TABLE "W_UMA" (
    "UMACD" TEXT,
    "KBAMEI" TEXT,
    "OLDBAMEI" TEXT,
    "SEINEN" TEXT,
    "KEIROCD" TEXT,
    "BKESYCD" TEXT,
    "SANTICD" TEXT,
    "UMAKICD" TEXT,
    "SEIBET" TEXT,
    "NENREI" TEXT,
    "SYUBOCD" TEXT,
    "Fname" TEXT,
    "MCODE" TEXT,
    "MNAME" TEXT,
    "MFCODE" TEXT,
    "MFNAME" TEXT,
    "MMCODE" TEXT,
    "MMNAME" TEXT,
    "banusi" TEXT,
    "BBANUSI" TEXT,
    "SEISAN" TEXT,
    "BSEISAN" TEXT,
    "BKYUSCD" TEXT,
    "kyusya" TEXT,
    "BKYUSYA" TEXT,
    "KYSYOZOK" TEXT,
    "RTMKMM" TEXT,
    "KKYUSYA" TEXT,
    "MASYOF" TEXT,
    "MNEGAHI" TEXT,
    "JIYUU" TEXT,
    "IKISAKI" TEXT,
    "SYOKIN" INTEGER,
    "SSYOKIN" INTEGER,
    "HSYOKIN" INTEGER,
    "HSSYOKIN" INTEGER,
    "HUKASYO" INTEGER,
    "TKYO" TEXT,
    "OMOKOU" TEXT,
    "DAKOU" TEXT,
    "HOMOKOU" TEXT,
    "HDKOU" TEXT,
    "MKDATE" TEXT,
    "STOTAL1" INTEGER,
    "STOTAL2" INTEGER,
    "STOTAL3" INTEGER,
    "STOTAL4" INTEGER,
    "MARUTIT" TEXT,
    "KORYUT" TEXT,
    "TNIGE" INTEGER,
    "TSENKO" INTEGER,
    "TSASI" INTEGER,
    "TOIKOM" INTEGER,
    "SRTOTAL" TEXT,
    "SLTOTAL" TEXT,
    "DRTOTAL" TEXT,
    "DLTOTAL" TEXT,
    "TTOTAL" TEXT,
    "HTOTAL" TEXT,
    "SRYO" TEXT,
    "SYAYA" TEXT,
    "SOMO" TEXT,
    "SHURYO" TEXT,
    "DRYO" TEXT,
    "DYAYA" TEXT,
    "DOMO" TEXT,
    "DHURYO" TEXT,
    "HRYO" TEXT,
    "HYAYA" TEXT,
    "HOMO" TEXT,
    "HHURYO" TEXT,
    "SK10" TEXT,
    "SK12" TEXT,
    "SK14" TEXT,
    "SK16" TEXT,
    "SK18" TEXT,
    "SK20" TEXT,
    "SK22" TEXT,
    "SK36" TEXT,
    "DK10" TEXT,
    "DK12" TEXT,
    "DK14" TEXT,
    "DK16" TEXT,
    "DK18" TEXT,
    "DK20" TEXT,
    "DK22" TEXT,
    "DK36" TEXT,
    "ROTE" INTEGER,
    "SPSISU0" INTEGER DEFAULT 0,
    "SPSISU1" INTEGER,
    "SPSISU2" INTEGER,
    "SPSISU3" INTEGER,
    "SPSISU4" INTEGER,
    "SPSISU5" INTEGER,
    "前走タイム差" INTEGER DEFAULT 0,
    "kyakusitsu" TEXT
);

CREATE UNIQUE INDEX "W_UMA.PKEY" ON "W_UMA" ("UMACD");

-- Past runs, up to five per horse. ne, ga and hi are numbers, so that
-- "order by ne desc,ga desc,hi desc" gives the newest run first.
CREATE TABLE "W_SEI2" (
    "RACECD" TEXT,
    "UMACD" TEXT,
    "basyocd" TEXT,
    "kai" TEXT,
    "KAISAI" TEXT,
    "RACE" TEXT,
    "ne" INTEGER,
    "ga" INTEGER,
    "hi" INTEGER,
    "youbi" TEXT,
    "KOURYU" TEXT,
    "CYUTI" TEXT,
    "IPNTOK" TEXT,
    "HIRSYO" TEXT,
    "JUKAIS" INTEGER,
    "TOKU15" TEXT,
    "TOKU7" TEXT,
    "grade" TEXT,
    "BEBAHNCD" TEXT,
    "BEBAHN" TEXT,
    "JYOHUK1" TEXT,
    "JYOHUK2" TEXT,
    "NSEIGEN" TEXT,
    "JYONS" TEXT,
    "JYOKEN1" TEXT,
    "KUMI1" TEXT,
    "IJYOIKA" TEXT,
    "JYOKEN2" TEXT,
    "KUMI2" TEXT,
    "SHIBADA" TEXT,
    "USA" TEXT,
    "UTISOTO" TEXT,
    "COUrsE" TEXT,
    "kyori" TEXT,
    "TOSU" TEXT,
    "TRITOS" TEXT,
    "pace" TEXT,
    "TENKI" TEXT,
    "baba" TEXT,
    "SEED" TEXT,
    "KBAMEI" TEXT,
    "WAKBAN" INTEGER,
    "umaban" INTEGER,
    "gate" INTEGER,
    "UMAKICD" TEXT,
    "SEIBET" TEXT,
    "NENREI" TEXT,
    "banusi" TEXT,
    "BBANUSI" TEXT,
    "BLINK" TEXT,
    "kinryo" TEXT,
    "BATAI" INTEGER,
    "ZOUGEN" TEXT,
    "SPsisu" INTEGER,
    "BKISYCD" TEXT,
    "kisyu" TEXT,
    "BKISYU" TEXT,
    "touzai" TEXT,
    "KISYOZOK" TEXT,
    "BKKYUSCD" TEXT,
    "MINARAI" TEXT,
    "KAWARIF" TEXT,
    "BKYUSCD" TEXT,
    "kyusya" TEXT,
    "BKYUSYA" TEXT,
    "KYSYOZOK" TEXT,
    "RTMKMM" TEXT,
    "BYOSO" TEXT,
    "yoso" TEXT,
    "ninki" TEXT,
    "odds" TEXT,
    "CYAKJUN" TEXT,
    "CYAKFUK" TEXT,
    "NYUCYAK" TEXT,
    "TKESIF" TEXT,
    "RECNIN" TEXT,
    "KTIME" TEXT,
    "CYAKUS1" TEXT,
    "CYAKUS2" TEXT,
    "timesa" TEXT,
    "UZENH3" TEXT,
    "UKOUH3" TEXT,
    "TUKA1" INTEGER,
    "tuka2" INTEGER,
    "TUKA3" INTEGER,
    "tuka4" INTEGER,
    "ITID4" TEXT,
    "TKKFLG" TEXT,
    "TKKSKYCD" TEXT,
    "TKNEGAHI" TEXT,
    "TKBASYO" TEXT,
    "TKCOURSE" TEXT,
    "TKBABA" TEXT,
    "TK8F" TEXT,
    "TK7F" TEXT,
    "TK6F" TEXT,
    "TK5F" TEXT,
    "TK4F" TEXT,
    "TK3F" TEXT,
    "TK1F" TEXT,
    "TKNANBU" TEXT,
    "TKASIRO" TEXT,
    "TKYAJIR" TEXT,
    "TKZF" TEXT,
    "BM1OR2" TEXT,
    "BM1OR2TIME" TEXT,
    "JKIGO" TEXT
);

CREATE UNIQUE INDEX "W_SEI2.PKEY" ON "W_SEI2" ("RACECD", "UMACD");

CREATE INDEX "idx_W_SEI2_UMACD" ON "W_SEI2" ("UMACD");

-- ---------------------------------------------------------------------------
-- Odds and payouts
-- ---------------------------------------------------------------------------

-- Win odds per runner: kaisu 0 forecast odds of the data file, 1 odds
-- downloaded from IPAT. jyuni is the popularity rank.
CREATE TABLE "K_odds" (
    "RACECD" TEXT,
    "ymd" TEXT,
    "basyo" TEXT,
    "rno" INTEGER,
    "umaban" INTEGER,
    "kaisu" INTEGER,
    "odds" REAL,
    "jyuni" INTEGER
);

CREATE UNIQUE INDEX "K_odds.PKey" ON "K_odds" ("ymd", "basyo", "rno", "umaban", "kaisu");

CREATE INDEX "idx_K_odds_RACECD_umaban_kaisu" ON "K_odds" ("RACECD", "umaban", "kaisu");

-- Forecast quinella odds per pair (kaisu 9), smaller horse number first.
CREATE TABLE "K_oddsUmaYoso" (
    "RACECD" TEXT,
    "ymd" TEXT,
    "basyo" TEXT,
    "rno" INTEGER,
    "umaban1" INTEGER,
    "umaban2" INTEGER,
    "kaisu" INTEGER,
    "odds" REAL
);

CREATE UNIQUE INDEX "K_oddsUmaYoso.PKey" ON "K_oddsUmaYoso" ("ymd", "basyo", "rno", "umaban1", "umaban2", "kaisu");

-- Payouts, one row per race. Combinations of two or three horses are texts
-- of two digits per horse (0512), so they keep their leading zeros; payouts
-- are numbers. yosoumaren (forecast quinella payout) is written by no import:
-- 0 means none.
CREATE TABLE "K_seiseki" (
    "ymd" TEXT,
    "basyo" TEXT,
    "rno" INTEGER,
    "RACECD" TEXT,
    "tanno1" INTEGER,
    "tanno2" INTEGER,
    "tanno3" INTEGER,
    "tanhaito1" INTEGER,
    "tanhaito2" INTEGER,
    "tanhaito3" INTEGER,
    "fukno1" INTEGER,
    "fukno2" INTEGER,
    "fukno3" INTEGER,
    "fukno4" INTEGER,
    "fukno5" INTEGER,
    "fukhaito1" INTEGER,
    "fukhaito2" INTEGER,
    "fukhaito3" INTEGER,
    "fukhaito4" INTEGER,
    "fukhaito5" INTEGER,
    "wakno1" TEXT,
    "wakno2" TEXT,
    "wakno3" TEXT,
    "wakhaito1" INTEGER,
    "wakhaito2" INTEGER,
    "wakhaito3" INTEGER,
    "waknin1" TEXT,
    "waknin2" TEXT,
    "waknin3" TEXT,
    "umano1" TEXT,
    "umano2" TEXT,
    "umano3" TEXT,
    "umahaito1" INTEGER,
    "umahaito2" INTEGER,
    "umahaito3" INTEGER,
    "umanin1" TEXT,
    "umanin2" TEXT,
    "umanin3" TEXT,
    "widno1" TEXT,
    "widno2" TEXT,
    "widno3" TEXT,
    "widno4" TEXT,
    "widno5" TEXT,
    "widno6" TEXT,
    "widno7" TEXT,
    "widhaito1" INTEGER,
    "widhaito2" INTEGER,
    "widhaito3" INTEGER,
    "widhaito4" INTEGER,
    "widhaito5" INTEGER,
    "widhaito6" INTEGER,
    "widhaito7" INTEGER,
    "widnin1" TEXT,
    "widnin2" TEXT,
    "widnin3" TEXT,
    "widnin4" TEXT,
    "widnin5" TEXT,
    "widnin6" TEXT,
    "widnin7" TEXT,
    "ut1" TEXT,
    "ut2" TEXT,
    "ut3" TEXT,
    "ut4" TEXT,
    "ut5" TEXT,
    "ut6" TEXT,
    "uthaito1" INTEGER,
    "uthaito2" INTEGER,
    "uthaito3" INTEGER,
    "uthaito4" INTEGER,
    "uthaito5" INTEGER,
    "uthaito6" INTEGER,
    "utnin1" INTEGER,
    "utnin2" INTEGER,
    "utnin3" INTEGER,
    "utnin4" INTEGER,
    "utnin5" INTEGER,
    "utnin6" INTEGER,
    "f31" TEXT,
    "f32" TEXT,
    "f33" TEXT,
    "f3haito1" INTEGER,
    "f3haito2" INTEGER,
    "f3haito3" INTEGER,
    "f3nin1" INTEGER,
    "f3nin2" INTEGER,
    "f3nin3" INTEGER,
    "t31" TEXT,
    "t32" TEXT,
    "t33" TEXT,
    "t3haito1" INTEGER,
    "t3haito2" INTEGER,
    "t3haito3" INTEGER,
    "yosoumaren" INTEGER DEFAULT 0
);

CREATE UNIQUE INDEX "K_seiseki.PKEY" ON "K_seiseki" ("ymd", "basyo", "rno");

-- Odds tables that every import empties and nothing else uses.
CREATE TABLE "K_oddsUma" (
    "ymd" TEXT,
    "basyo" TEXT,
    "Rno" INTEGER,
    "umaban1" INTEGER,
    "umaban2" INTEGER,
    "kaisu" INTEGER,
    "odds" REAL
);

CREATE TABLE "K_oddsUmaTan" (
    "ymd" TEXT,
    "basyo" TEXT,
    "Rno" INTEGER,
    "umaban1" INTEGER,
    "umaban2" INTEGER,
    "odds" REAL
);

CREATE TABLE "K_odds3Uma" (
    "ymd" TEXT,
    "basyo" TEXT,
    "Rno" INTEGER,
    "jiku1" INTEGER,
    "jiku2" INTEGER,
    "umaban" INTEGER,
    "odds" REAL
);

-- ---------------------------------------------------------------------------
-- Lookup tables and the user's points
-- ---------------------------------------------------------------------------

-- Rate by ranking kind ("R" rating, "N" popularity), odds pattern and rank.
-- Loaded from lookup/T_指数.csv when the database is created.
CREATE TABLE "T_指数" (
    "識別" TEXT,
    "oddsptn" INTEGER,
    "順位" INTEGER,
    "率" REAL
);

CREATE UNIQUE INDEX "T_指数.PrimaryKey" ON "T_指数" ("識別", "oddsptn", "順位");

-- Jockey statistics per venue (無視 0 = row in use). Shipped empty: without a
-- row a jockey's ten-thousand figure is -1.
CREATE TABLE "S1_騎手sub" (
    "無視" INTEGER,
    "区分" INTEGER,
    "場所" TEXT,
    "BKISYCD" TEXT,
    "万馬券３連複" INTEGER
);

CREATE INDEX "idx_S1_騎手sub_場所_BKISYCD" ON "S1_騎手sub" ("場所", "BKISYCD");

-- The user's rank marks and points: 区分 1 horse, 2 jockey, 3 trainer, 4 sire.
-- The rank dialog inserts rows by position, so the column order is fixed.
CREATE TABLE "MY_data" (
    "区分" INTEGER,
    "CODE" TEXT,
    "名前" TEXT,
    "ランク" INTEGER,
    "ポイント" INTEGER
);

CREATE INDEX "idx_MY_data_区分_CODE" ON "MY_data" ("区分", "CODE");

-- Grid layouts by window and grid name; heights and widths in 1/15 pixel.
-- Loaded from lookup/spread25.csv when the database is created.
CREATE TABLE "spread25" (
    "fname" TEXT,
    "sname" TEXT,
    "loopcol" INTEGER,
    "Hcol" INTEGER,
    "Hrow" INTEGER,
    "Gtakasa" INTEGER,
    "MaxRow" INTEGER,
    "Col1" INTEGER,
    "Col2" INTEGER,
    "col3" INTEGER,
    "col4" INTEGER,
    "col5" INTEGER,
    "col6" INTEGER,
    "col7" INTEGER,
    "col8" INTEGER,
    "col9" INTEGER,
    "col10" INTEGER,
    "col11" INTEGER,
    "col12" INTEGER,
    "col13" INTEGER,
    "col14" INTEGER,
    "col15" INTEGER,
    "col16" INTEGER,
    "col17" INTEGER,
    "col18" INTEGER,
    "col19" INTEGER,
    "col20" INTEGER,
    "col21" INTEGER,
    "col22" INTEGER,
    "col23" INTEGER,
    "col24" INTEGER,
    "col25" INTEGER,
    "col26" INTEGER,
    "col27" INTEGER,
    "col28" INTEGER,
    "col29" INTEGER,
    "col30" INTEGER,
    "col31" INTEGER,
    "col32" INTEGER,
    "col33" INTEGER,
    "col34" INTEGER,
    "col35" INTEGER,
    "col36" INTEGER,
    "col37" INTEGER
);

CREATE UNIQUE INDEX "spread25.PrimaryKey" ON "spread25" ("fname", "sname");

-- ---------------------------------------------------------------------------
-- Stored queries
-- ---------------------------------------------------------------------------

-- The race card: one row per runner, with its horse row and its forecast win
-- odds (kaisu 0). Both joins are LEFT JOINs, so a runner without horse row or
-- odds still appears; its missing values read as NULL, which the displays show
-- as empty. The forecast odds are matched by race code and horse number: the
-- odds reader stores the race code with every row, and it names the race as
-- date, venue and race number do.
CREATE VIEW "Q_出馬表" AS
SELECT d."RACECD" AS "RACECD",
       d."UMACD" AS "UMACD",
       d."umaban" AS "umaban",
       d."WAKBAN" AS "WAKBAN",
       d."KBAMEI" AS "KBAMEI",
       d."kinryo" AS "kinryo",
       d."BKISYU" AS "BKISYU",
       d."BKISYCD" AS "BKISYCD",
       d."BKYUSYA" AS "BKYUSYA",
       d."BKYUSCD" AS "BKYUSCD",
       d."NENREI" AS "NENREI",
       d."SEIBET" AS "SEIBET",
       d."BYOSO" AS "BYOSO",
       d."YOSO2" AS "YOSO2",
       d."TKYAJIR1" AS "TKYAJIR1",
       d."TKYAJIR2" AS "TKYAJIR2",
       d."TKYAJIR3" AS "TKYAJIR3",
       d."スピード指数" AS "スピード指数",
       d."場所別成績" AS "場所別成績",
       d."基準指数" AS "基準指数",
       d."加算1" AS "加算1",
       d."加算2" AS "加算2",
       d."加算3" AS "加算3",
       d."加算4" AS "加算4",
       d."総合率" AS "総合率",
       d."人気順位" AS "人気順位",
       d."RT順位" AS "RT順位",
       u."ROTE" AS "ROTE",
       u."kyakusitsu" AS "kyakusitsu",
       u."Fname" AS "Fname",
       u."SYUBOCD" AS "SYUBOCD",
       o."odds" AS "odds"
FROM "W_DEN2" AS d
LEFT JOIN "W_UMA" AS u ON u."UMACD" = d."UMACD"
LEFT JOIN "K_odds" AS o ON o."RACECD" = d."RACECD" AND o."umaban" = d."umaban" AND o."kaisu" = 0;

-- The runners as the index computation reads them. Every figure it adds up is
-- a number here:
-- * RATING is the rating read as a number (its leading numeric text), NULL
--   when the runner file gave none, so that a runner without rating is told
--   apart and sorts last in "RATING desc";
-- * odds is 9999.9 for a runner without forecast odds, the value the odds
--   reader gives a runner without a price, so that it ranks last in
--   popularity instead of first;
-- * TNIGE, TSENKO and 前走タイム差 are 0 for a runner without horse row, and
--   加算1 … 加算4 are 0 where they were never written;
-- * 加算5 is a fifth point addition that no table holds: it is 0 for every
--   runner.
-- ymd, basyo and rno are those stored with the forecast odds; for a runner
-- without odds they are derived from its race row and race code.
CREATE VIEW "Q_DEN2" AS
SELECT d."RACECD" AS "RACECD",
       COALESCE(o."ymd", CASE WHEN r."ne" IS NOT NULL
                              THEN printf('%04d%02d%02d', r."ne", r."ga", r."hi") END) AS "ymd",
       COALESCE(o."basyo", r."basyo") AS "basyo",
       COALESCE(o."rno", CAST(substr(d."RACECD", 11, 2) AS INTEGER)) AS "rno",
       d."umaban" AS "umaban",
       CASE WHEN trim(COALESCE(d."RATING", '')) = '' THEN NULL
            ELSE CAST(d."RATING" AS INTEGER) END AS "RATING",
       COALESCE(o."odds", 9999.9) AS "odds",
       r."SHIBADA" AS "SHIBADA",
       r."JYOKEN1" AS "JYOKEN1",
       d."UMACD" AS "UMACD",
       d."BKISYCD" AS "BKISYCD",
       d."BKYUSCD" AS "BKYUSCD",
       u."SYUBOCD" AS "SYUBOCD",
       d."騎手万指数" AS "騎手万指数",
       COALESCE(u."TNIGE", 0) AS "TNIGE",
       COALESCE(u."TSENKO", 0) AS "TSENKO",
       COALESCE(u."前走タイム差", 0) AS "前走タイム差",
       d."人気順位" AS "人気順位",
       d."RT順位" AS "RT順位",
       COALESCE(d."加算1", 0) AS "加算1",
       COALESCE(d."加算2", 0) AS "加算2",
       COALESCE(d."加算3", 0) AS "加算3",
       COALESCE(d."加算4", 0) AS "加算4",
       0 AS "加算5",
       d."WP" AS "WP"
FROM "W_DEN2" AS d
LEFT JOIN "W_DEN1" AS r ON r."RACECD" = d."RACECD"
LEFT JOIN "W_UMA" AS u ON u."UMACD" = d."UMACD"
LEFT JOIN "K_odds" AS o ON o."RACECD" = d."RACECD" AND o."umaban" = d."umaban" AND o."kaisu" = 0;

-- Action queries, run by name through Database::executeStoredAction. Several
-- statements in one text are separated by ";" (never at the end of a line).
CREATE TABLE "tarbek_stored_queries" (
    "name" TEXT PRIMARY KEY,
    "sql" TEXT NOT NULL
);

-- Q_新馬戦指数クリア runs at the end of the index computation. Newcomers have
-- no past runs and no rating of their own, so in a newcomer race (class code
-- JYOKEN1 "00001") the rating ranks, the rates, the base index, the total rate
-- and the win potential are cleared to NULL: the race card and the export show
-- no index for these runners, and the card lists them by horse number. The
-- popularity rank, the odds pattern, the jockey figures and the user's points
-- stay.
INSERT INTO "tarbek_stored_queries" ("name", "sql") VALUES ('Q_新馬戦指数クリア',
'UPDATE W_DEN2 SET RT順位 = NULL, RT率 = NULL, 人気率 = NULL, 基準指数 = NULL, 総合率 = NULL, WP = NULL, WP順位 = NULL
 WHERE RACECD IN (SELECT RACECD FROM W_DEN1 WHERE JYOKEN1 = ''00001'')');

-- The race history (history.db) is another file, written after this one
-- commits. A row here says what the history still lacks of this database:
-- the day (what = 'day') or the results (what = 'results') of the date ymd
-- ('*': every date of K_seiseki), with the moment of the day's forecast odds.
-- It is written with the data, in the same transaction or before it, and
-- removed once the history holds it; the next operation or start writes
-- what is still marked.
CREATE TABLE IF NOT EXISTS "tarbek_history_pending" (
    "what" TEXT NOT NULL,
    "ymd" TEXT NOT NULL,
    "forecast_at" TEXT,
    PRIMARY KEY ("what", "ymd")
);
