/*
 * Answers yes-or-no and lookup questions about item data from tables compiled into the program,
 * plus one text file read on request. The GS1 prefixes and the ended NCM codes are kept as
 * blank-separated text and turned into a set and a hash at the first lookup, which later calls
 * share. The NCM check goes through the date lookup, while the full list of ended codes is read
 * straight from the text groups. The label exclusion stands apart: its file is loaded into an
 * object, which is then asked about one key at a time.
 */
#include "ChecagensItem.h"

#include <base/frmfuncvkq.h>
#include <platform/os/Drives.h>

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <utility>
#include <vector>

namespace vk::nfe {

namespace {

// The GS1 prefixes, one entry per prefix or "first;last" range (979 stands twice, as kept).
const char* const kGs1 =
    "002;019 020;029 030;039 040;049 050;059 060;139 140 200;299 300;379 380 383 385 387 400;440 "
    "450;459 490;499 460;469 470 471 474 475 476 477 478 479 480 481 482 484 485 486 487 489 500;509 "
    "520 528 529 530 531 535 539 540;549 560 569 570;579 590 594 599 600;601 603 608 609 611 613 616 "
    "618 619 621 622 624 625 626 627 628 629 640;649 690;699 700;709 729 730;739 740 741 742 743 744 "
    "745 746 750 754;755 759 760;769 770 773 775 777 779 780 784 789;790 800;839 840;849 850 858 859 "
    "860 865 867 869 870;879 880 884 885 888 890 893 899 900;919 930;939 940;949 950 955 958 977 "
    "978;979 979 980 981;982 990;999";

// The NCM codes that ceased to exist, by the day from which they may no longer be used.
const std::vector<std::pair<QDate, const char*>>& listaNcmFim()
{
    // Neighbouring literals are joined into one string, so each line of a group except its last
    // must keep the trailing blank; without it two codes would fuse into one of 16 digits. A code
    // belongs in one group only: in the hash the later group would win, and ncmEncerrados would
    // return the code twice. The groups need no date order.
    static const std::vector<std::pair<QDate, const char*>> lista = {
    {QDate(2018, 6, 30),
        "02109900"},
    {QDate(2017, 3, 31),
        "03028911 03028912 03029000 03038312 03038322 03038931 03038957 03039000 03048940 03053910 03053990 "
        "03055910 03055990 03062100 03062200 03062400 03062500 03062600 03062700 03062910 03062990 03074100 "
        "03074911 03074919 03074990 03075910 03075990 03078900 08052000 22029000 22042911 22042919 28111950 "
        "28121011 28121012 28121013 28121014 28121015 28121019 28121021 28121022 28121023 28121029 28480010 "
        "28480020 28480030 28480090 28530010 28530020 28530031 28530039 28530090 29038910 29038990 29049011 "
        "29049012 29049013 29049014 29049015 29049016 29049017 29049019 29049021 29049029 29049030 29049040 "
        "29049090 29109030 29147011 29147019 29147021 29147022 29147029 29147090 29181941 29209013 29209014 "
        "29209015 29209016 29209017 29209019 29209021 29209061 29209062 29209063 29209064 29209069 29221310 "
        "29221320 29221961 29221962 29221969 29225021 29225029 29225041 29225049 29225050 29242942 29305010 "
        "29305020 29309038 29319031 29319032 29319033 29319034 29319035 29319036 29319037 29319038 29319071 "
        "29319072 29319073 29319074 29319075 29319076 29319077 29319079 29350011 29350012 29350013 29350014 "
        "29350015 29350019 29350021 29350022 29350023 29350024 29350025 29350029 29350091 29350092 29350093 "
        "29350094 29350095 29350096 29350097 29350099 29399111 29399112 29399119 29399120 29399130 29399140 "
        "29399911 29399919 29399920 29399931 29399939 29399940 29399990 30021011 30021012 30021013 30021014 "
        "30021015 30021016 30021019 30021022 30021023 30021024 30021025 30021026 30021029 30021031 30021032 "
        "30021033 30021034 30021035 30021036 30021037 30021038 30021039 30034010 30034020 30034030 30034040 "
        "30034050 30034090 30044010 30044020 30044030 30044040 30044050 30044090 31031010 31031020 31031030 "
        "37051000 37059010 37059090 38085010 38085021 38085029 38123011 38123012 38123013 38123019 38123021 "
        "38123029 38249011 38249012 38249013 38249014 38249015 38249019 38249021 38249022 38249023 38249024 "
        "38249025 38249029 38249031 38249032 38249033 38249034 38249035 38249036 38249039 38249041 38249042 "
        "38249043 38249049 38249051 38249052 38249053 38249054 38249059 38249071 38249072 38249073 38249074 "
        "38249075 38249076 38249077 38249078 38249079 38249081 38249082 38249083 38249085 38249086 38249087 "
        "38249088 38249089 39076000 39093010 39093020 40116100 40116200 40116310 40116320 40116390 40116910 "
        "40116990 40119210 40119290 40119300 40119410 40119420 40119490 40119910 40119990 44011000 44031000 "
        "44032000 44039200 44061000 44069000 44071000 44079910 44079940 44079950 44123200 44187100 44187200 "
        "44189000 44190000 44219000 48010010 55020010 55020020 55020090 60053100 60053200 60053300 60053400 "
        "69071000 69079000 69081000 69089000 84248111 84248119 84248121 84248129 84248190 84323010 84323090 "
        "84324000 84561011 84561019 84561090 84594000 84601100 84602100 84690010 84690021 84690029 84690031 "
        "84690039 84731010 84731090 85284110 85284120 85285110 85285120 85286100 87019010 87019090 87029010 "
        "87029090 90061010 90061090 90065910 90065921 90065929 94015100 94038100 94060010 94060091 94060092 "
        "94060099"},
    {QDate(2017, 6, 30),
        "08109000 27040010 32061111 32061119 73045911 73045919"},
    {QDate(2018, 12, 31),
        "27075000 31053010 31053090 38237030 54033100 99980101 99980102 99980201 99980202"},
    {QDate(2018, 1, 31),
        "36030000 38231900 84485100 85363000"},
    {QDate(2020, 1, 1),
        "39049000 48101390 48101990 84807900 85061010 01012020 85075000 85235200 85235910 85433000 93039000 "
        "93040000 93062100 93069000 95089010 95089020 95089030 95089090"},
    };
    return lista;
}

const QSet<int>& tblGs1()
{
    // Built once, at the first call; the set absorbs a prefix that is listed twice.
    static const QSet<int> tabela = [] {
        QSet<int> t;
        for (const QString& e : QString::fromLatin1(kGs1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Both ends are read as numbers, so "002;019" inserts 2 to 19 and "139", without a
            // semicolon, only 139. Leading zeros vanish here just as they do in the prefix taken
            // from a barcode.
            const int primeiro = e.section(QLatin1Char(';'), 0, 0).toInt();
            const int ultimo = e.contains(QLatin1Char(';')) ? e.section(QLatin1Char(';'), 1, 1).toInt() : primeiro;
            for (int p = primeiro; p <= ultimo; ++p) t.insert(p);
        }
        return t;
    }();
    return tabela;
}

const QHash<qint64, QDate>& tblNcmFim()
{
    static const QHash<qint64, QDate> tabela = [] {
        QHash<qint64, QDate> t;
        // The keys are numbers, so 02109900 is stored as 2109900. A lookup has to convert its code
        // the same way, as testa_ncm_valido does.
        for (const auto& [fim, codigos] : listaNcmFim())
            for (const QString& c : QString::fromLatin1(codigos).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                t.insert(c.toLongLong(), fim);
        return t;
    }();
    return tabela;
}

} // namespace

bool Verifica_Codigo_barras(const QString& codigo)
{
    const QString d = SoNumeros(codigo);
    // This length test also guards the code below, which takes three digits from the left and
    // reads the last one; an empty text ends here.
    if (d.size() != 8 && d.size() != 12 && d.size() != 13 && d.size() != 14) return false;
    if (!tblGs1().contains(d.left(3).toInt())) return false;
    int soma = 0, peso = 3;
    // The weights run 3, 1, 3, 1 from the digit beside the check digit towards the left. For
    // 7890000000000 the sum is 9 + 8 * 3 + 7 = 40.
    for (auto i = d.size() - 2; i >= 0; --i) {
        soma += d[i].digitValue() * peso;
        peso = 4 - peso;
    }
    // The outer remainder turns 10 into 0: a sum of 40 asks for check digit 0, a sum of 73 for 7.
    return (10 - soma % 10) % 10 == d.back().digitValue();
}

QString testa_ncm_valido(const QString& ncm, const QDate& hoje)
{
    const QString d = SoNumeros(ncm);
    // Any 18 digits fit a qint64; a longer text becomes 0 and is refused below instead of
    // overflowing.
    const qint64 numero = d.isEmpty() || d.size() > 18 ? 0 : d.toLongLong();
    if (numero <= 0) return QStringLiteral("00000000");
    const QDate fim = fimDoNcm(numero);
    // The end day itself is already refused: 22029000, which ends on 31/03/2017, passes on 30/03
    // and gives "00000000" on 31/03. A code without an end has an invalid date and skips the
    // comparison.
    if (fim.isValid() && hoje >= fim) return QStringLiteral("00000000");
    // The text is returned, not the number, so leading zeros survive. The length is not checked or
    // padded here.
    return d;
}

QList<qint64> ncmEncerrados()
{
    QList<qint64> r;
    // Reading the groups instead of the hash gives the same order on each call.
    for (const auto& [fim, codigos] : listaNcmFim())
        for (const QString& c : QString::fromLatin1(codigos).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            r << c.toLongLong();
    return r;
}

QDate fimDoNcm(qint64 ncm)
{
    // A code missing from the hash yields a default QDate, which is invalid; callers must test
    // isValid() before comparing.
    return tblNcmFim().value(ncm);
}

bool CstPisCofinsTributado(int cst)
{
    // The gaps between the ranges count as untaxed: 3 to 48, 57 to 59 and 67 to 97 all give false.
    return cst == 1 || cst == 2 || (cst >= 49 && cst <= 56) || (cst >= 60 && cst <= 66) || cst == 98 || cst == 99;
}

ExclusaoRotulos ExclusaoRotulos::carrega(const QString& caminho)
{
    ExclusaoRotulos e;
    QFile f(vk::os::localPath(caminho));
    // A file that is missing or can't be opened leaves ativa false, so every key may be written.
    if (!f.open(QIODevice::ReadOnly)) return e;
    QStringDecoder w1252("windows-1252");
    QString texto = w1252(f.readAll());
    // Without this each line of a Windows file would keep a carriage return at its end.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    e.ativa = true;
    e.linhas = texto.split(QLatin1Char('\n'));
    // The line break that ends the file produces one empty last element, which is dropped. An
    // empty file therefore leaves no lines but still sets ativa, and then nothing is excluded.
    if (!e.linhas.isEmpty() && e.linhas.back().isEmpty()) e.linhas.removeLast();
    return e;
}

bool ExclusaoRotulos::pode_gerar_rotulo_Exclusao(const QString& chave) const
{
    if (!ativa) return true;
    // The key is searched for inside the line, not the line inside the key: "[fat]=vdesc" is
    // blocked by the line "[FAT]=Vdesc", and so is any shorter piece of it.
    for (const QString& l : linhas)
        if (l.contains(chave, Qt::CaseInsensitive)) return false;
    return true;
}

} // namespace vk::nfe
