// Tax and reference tables built on request from long settings, rate files and built-in
// lists; a product's ICMS tax rule; tax-situation codes as numbers; the approximate tax burden.
#include "frmFuncoesAplicativo.h"

#include <base/frmfuncvkq.h>
#include <data/Operacao.h>
#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using vk::db::FieldType;
using vk::db::MemTable;

namespace {

// Splits at the three kinds of line end; "\r\n" comes first in the pattern so that a Windows line
// end counts once and leaves no blank line behind. Empty lines at the end are dropped, while those
// in the middle stay and reach the callers.
QStringList linhasDe(const QString& texto)
{
    QStringList out = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

// Field i of a line split at a separator (the whole rest for the last one).
QString campo(const QString& linha, QChar sep, int i)
{
    // Each pass drops one leading field, and what stands before the next separator is the answer:
    // for "43|RS|Rio Grande do Sul" and i = 1, one pass leaves "RS|Rio Grande do Sul", which gives
    // "RS".
    QString resto = linha;
    for (int k = 0; k < i; ++k) resto = TextoDepoisDe(resto, sep);
    return TextoAntesDe(resto, sep);
}

// The leading "0" turns empty text into a valid zero and does not change a plain number: "17.5" is
// read as "017.5". Text that still does not parse gives the default Decimal instead of an error.
vk::Decimal numeroDe(const QString& texto)
{
    return vk::Decimal::fromString(QStringLiteral("0") + texto.trimmed()).value_or(vk::Decimal());
}

// Same leading "0" as numeroDe; toInt reads base 10, so "017" is 17 and not octal. Text with a
// sign ("0-5"), with letters or too large for an int gives 0, so callers cannot tell a bad code
// from a real 0.
int inteiroDe(const QString& texto)
{
    bool ok = false;
    const int v = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
    return ok ? v : 0;
}

// The text repeats its code, so a row built by create_table_Cst for origin "0" begins "0101 =
// 101=c/ permissão de crédito". The literals hold accents and must be read with fromUtf8.
const std::pair<const char*, const char*> kSimples[] = {
    {"101", "101=c/ permissão de crédito"},
    {"102", "102=s/ permissão de crédito"},
    {"103", "103=Isenção"},
    {"201", "201=c/ permissão de crédito c/ ICMS subst. trib."},
    {"202", "202=s/ permissão de crédito c/ ICMS subst. trib."},
    {"203", "203=Isenção c/ ICMS subst. trib."},
    {"300", "300=Imune"},
    {"400", "400=Não tributada"},
    {"500", "500=cobrado anteriormente p/ subst. trib."},
    {"900", "900=Outros"},
};

// The order is a contract: montaTabelasTributos makes one Boolean column per name, and the cBenef
// import fills them by position from sheet columns 1 to 15. Adding a name means changing the loop
// bound of 15 and the date and description columns after it.
const char* const kCstsCbenef[] = {"cst00", "cst02", "cst10", "cst15", "cst20", "cst30", "cst40", "cst41",
                                   "cst50", "cst51", "cst53", "cst60", "cst61", "cst70", "cst90"};

// Codes up to 49 are "SAIDA", 50 to 98 "ENTRADA" and 99 upwards "OUTRAS". A line whose code could
// not be read arrives as 0 and so falls under "SAIDA".
QString flagPisCofins(int cod)
{
    if (cod <= 49) return QStringLiteral("SAIDA");
    if (cod <= 98) return QStringLiteral("ENTRADA");
    return QStringLiteral("OUTRAS");
}

} // namespace

namespace {

struct UnidadeFederativa {
    int codigo; // IBGE
    const char* uf;
    // UTF-8 text with accents, read with fromUtf8; uf is plain ASCII, for which QLatin1String is
    // enough.
    const char* nome;
};
// The 27 federation units: their IBGE codes, letters and names.
const UnidadeFederativa kUnidades[] = {
    {12, "AC", "Acre"},           {27, "AL", "Alagoas"},
    {16, "AP", "Amapá"},          {13, "AM", "Amazonas"},
    {29, "BA", "Bahia"},          {23, "CE", "Ceará"},
    {53, "DF", "Distrito Federal"}, {32, "ES", "Espírito Santo"},
    {52, "GO", "Goiás"},          {21, "MA", "Maranhão"},
    {51, "MT", "Mato Grosso"},    {50, "MS", "Mato Grosso do Sul"},
    {31, "MG", "Minas Gerais"},   {15, "PA", "Pará"},
    {25, "PB", "Paraíba"},        {41, "PR", "Paraná"},
    {26, "PE", "Pernambuco"},     {22, "PI", "Piauí"},
    {33, "RJ", "Rio de Janeiro"}, {24, "RN", "Rio Grande do Norte"},
    {43, "RS", "Rio Grande do Sul"}, {11, "RO", "Rondônia"},
    {14, "RR", "Roraima"},        {42, "SC", "Santa Catarina"},
    {35, "SP", "São Paulo"},      {28, "SE", "Sergipe"},
    {17, "TO", "Tocantins"},
};

} // namespace

// Forgiving about spaces and case, so " rs " gives 43. 0 can mean "not found" because the lowest
// code in the list is 11.
int TfrmFuncoesAplicativo::codigoIbgeUf(const QString& uf)
{
    const QString letras = uf.trimmed().toUpper();
    for (const UnidadeFederativa& u : kUnidades)
        if (letras == QLatin1String(u.uf)) return u.codigo;
    return 0;
}

// Linear search over the same list in the other direction; an unknown code gives a null string,
// which callers test with isEmpty.
QString TfrmFuncoesAplicativo::ufDoCodigoIbge(int codigo)
{
    for (const UnidadeFederativa& u : kUnidades)
        if (u.codigo == codigo) return QLatin1String(u.uf);
    return QString();
}

// Declares the columns of the in-memory tables and adds no rows; create_table_Cst fills them
// later. AppendRecord there passes values by position, so the order of the addField calls must
// match those value lists, and a column inserted here must be inserted there too.
void TfrmFuncoesAplicativo::montaTabelasTributos()
{
    // Text rather than a number, so that the leading origin digit and zeros survive: "000" and
    // "0101" are different codes. tblCstPC holds integers instead, since its codes have no origin
    // digit.
    tblCST.addField(QStringLiteral("cod_cst"), FieldType::String, 5);
    tblCST.addField(QStringLiteral("des_cst"), FieldType::String, 100);
    tblCST.addField(QStringLiteral("strFlag"), FieldType::String);
    tblCstPC.addField(QStringLiteral("cod_cst"), FieldType::Integer);
    tblCstPC.addField(QStringLiteral("desc_cst"), FieldType::String, 100);
    tblCstPC.addField(QStringLiteral("strFlag"), FieldType::String);
    tblCfop.addField(QStringLiteral("cod_cst"), FieldType::String, 5);
    tblCfop.addField(QStringLiteral("des_cst"), FieldType::String, 100);
    tblCfop.addField(QStringLiteral("strflag"), FieldType::String);
    tblUF.addField(QStringLiteral("cod_uf"), FieldType::Integer);
    tblUF.addField(QStringLiteral("uf"), FieldType::String, 2);
    tblUF.addField(QStringLiteral("uf_nome"), FieldType::String, 40);
    tblUF.addField(QStringLiteral("if_ibge"), FieldType::Integer);
    tblAliquotas_PC.addField(QStringLiteral("tipo_tabela"), FieldType::String, 10);
    tblAliquotas_PC.addField(QStringLiteral("aliq_pis"), FieldType::Float);
    tblAliquotas_PC.addField(QStringLiteral("aliq_cofins"), FieldType::Float);
    tblCombustivel.addField(QStringLiteral("Codigo"), FieldType::Integer);
    tblCombustivel.addField(QStringLiteral("Descricao"), FieldType::String, 100);
    tblIcmsXuf.addField(QStringLiteral("uf_ori"), FieldType::String, 2);
    tblIcmsXuf.addField(QStringLiteral("uf_dest"), FieldType::String, 2);
    tblIcmsXuf.addField(QStringLiteral("aliquota"), FieldType::Float);
    tblCultura.addField(QStringLiteral("cod_cul"), FieldType::Integer);
    tblCultura.addField(QStringLiteral("nom_cul"), FieldType::String, 50);
    // Both unit tables have the same columns because dtsUnidade may point at either one.
    for (MemTable* t : {&tblUnidadeA, &tblUnidadeV}) {
        t->addField(QStringLiteral("cod_uni"), FieldType::Integer);
        t->addField(QStringLiteral("nom_uni"), FieldType::String, 50);
    }
    tblUnidadeE.addField(QStringLiteral("cod_uni"), FieldType::Integer);
    tblUnidadeE.addField(QStringLiteral("nom_uni"), FieldType::String, 10);
    tblProdutoMapa.addField(QStringLiteral("cod_map"), FieldType::String);
    tblProdutoMapa.addField(QStringLiteral("nom_map"), FieldType::String, 60);
    tblLogradouro.addField(QStringLiteral("cod_log"), FieldType::Integer);
    tblLogradouro.addField(QStringLiteral("nom_log"), FieldType::String, 50);
    tblDiagnostico.addField(QStringLiteral("cod_diag"), FieldType::Integer);
    tblDiagnostico.addField(QStringLiteral("nom_diag"), FieldType::String, 60);
    tblDiagnostico.addField(QStringLiteral("nom_diag_comum"), FieldType::String, 100);
    tblCbenef.addField(QStringLiteral("codigo"), FieldType::Integer);
    tblCbenef.addField(QStringLiteral("uf_cBenef"), FieldType::String, 2);
    tblCbenef.addField(QStringLiteral("cBenef"), FieldType::String, 10);
    // These 15 columns sit between cBenef and vig_inicial, the place where the import appends its
    // "SIM" marks.
    for (const char* c : kCstsCbenef) tblCbenef.addField(QLatin1String(c), FieldType::Boolean);
    tblCbenef.addField(QStringLiteral("vig_inicial"), FieldType::Date);
    tblCbenef.addField(QStringLiteral("vig_final"), FieldType::Date);
    tblCbenef.addField(QStringLiteral("Descricao"), FieldType::String, 80);
    tblTabelaPrecoCliente.addField(QStringLiteral("codigo"), FieldType::Integer);
    tblTabelaPrecoCliente.addField(QStringLiteral("Descricao"), FieldType::String, 30);
    tblTabelaPrecoCliente.addField(QStringLiteral("select"), FieldType::Boolean);
    tblTmp.addField(QStringLiteral("cod1"), FieldType::String, 10);
    tblTmp.addField(QStringLiteral("desc1"), FieldType::String, 100);
    // The lookup list of the library (kept here with the other in-memory tables).
    tblLinks1.addField(QStringLiteral("cod1"), FieldType::Integer);
    tblLinks1.addField(QStringLiteral("cod2"), FieldType::Integer);
    tblLinks1.addField(QStringLiteral("str1"), FieldType::String, 100);
    tblLinks1.addField(QStringLiteral("str2"), FieldType::String, 100);
    tblLinks1.addField(QStringLiteral("numero1"), FieldType::Float);
    tblLinks1.addField(QStringLiteral("numero2"), FieldType::Float);
}

// Builds the table named by the mode, compared in capitals. The usual course is to create the data
// set, append a row per line of a stored memo or file, and go back to the first row; where an
// index is set, that comes before the rows. A mode that matches no branch changes nothing and
// still answers segue. Refusals come from the two cBenef modes, which read a sheet that must exist
// and write to the database.
Veredicto TfrmFuncoesAplicativo::create_table_Cst(const QString& modoTexto)
{
    const QString modo = modoTexto.toUpper();
    auto memo = [this](const char* chave) { return linhasDe(Busca_Valor_ReferenciaMemo(QLatin1String(chave))); };
    // One memo holds two lists told apart by the length of the code before "=": one character is
    // an origin of the goods, two characters a tax situation. The origins go to tblTmp, which is
    // rebuilt on each call.
    auto origens = [&]() {
        tblTmp.CreateDataSet();
        for (const QString& l : memo("MEMOCSTRN2")) {
            const QString cod = TextoAntesDe(l, QLatin1Char('='));
            if (cod.size() == 1) tblTmp.AppendRecord({cod, TextoDepoisDe(l, QLatin1Char('='))});
        }
    };
    // Pairs each origin with the ten kSimples codes, so three origins give 30 rows. It appends to
    // tblCST without creating it; the caller must have it open.
    auto simples = [&]() {
        origens();
        for (tblTmp.First(); !tblTmp.Eof(); tblTmp.Next()) {
            const QString o = tblTmp.FieldByName(QStringLiteral("cod1")).AsString();
            const QString od = tblTmp.FieldByName(QStringLiteral("desc1")).AsString();
            for (const auto& [cod, texto] : kSimples)
                tblCST.AppendRecord({o + QLatin1String(cod),
                                     o + QLatin1String(cod) + QStringLiteral(" = ") + QString::fromUtf8(texto) + QStringLiteral(" - ") + od, QString()});
        }
    };
    // Pairs each origin with each two-digit situation: origin "0" and situation "60" give the code
    // "060". It recreates tblCST, so it has to run before anything that adds to that table.
    auto cstRn = [&]() {
        tblCST.CreateDataSet();
        origens();
        QList<QPair<QString, QString>> situacoes;
        for (const QString& l : memo("MEMOCSTRN2")) {
            const QString cod = TextoAntesDe(l, QLatin1Char('='));
            // Collected before the loop over tblTmp, so the memo is not fetched and split again
            // for each origin.
            if (cod.size() == 2) situacoes.append({cod, TextoDepoisDe(l, QLatin1Char('='))});
        }
        for (tblTmp.First(); !tblTmp.Eof(); tblTmp.Next()) {
            const QString o = tblTmp.FieldByName(QStringLiteral("cod1")).AsString();
            const QString od = tblTmp.FieldByName(QStringLiteral("desc1")).AsString();
            for (const auto& [cod, texto] : situacoes)
                tblCST.AppendRecord({o + cod, o + cod + QStringLiteral("  = ") + texto + QStringLiteral(" - ") + od, QString()});
        }
    };

    if (modo == QLatin1String("CST_RN")) {
        cstRn();
        tblCST.First();
    } else if (modo == QLatin1String("CST_SIMPLES") || modo == QLatin1String("+CST_SIMPLES")) {
        // The "+" form adds to the rows already loaded and creates the table just when it is not
        // open; the plain form starts it afresh.
        if (modo == QLatin1String("CST_SIMPLES") || !tblCST.Active()) tblCST.CreateDataSet();
        simples();
        tblCST.First();
    } else if (modo == QLatin1String("CST_RN+CST_SIMPLES")) {
        // This order matters: cstRn creates tblCST anew and simples then appends, while the
        // reverse would lose the simples rows.
        cstRn();
        simples();
        tblCST.First();
    } else if (modo == QLatin1String("CST_PC") || modo == QLatin1String("CST_PC2")) {
        tblCstPC.CreateDataSet();
        const bool dois = modo == QLatin1String("CST_PC2");
        for (const QString& l : memo(dois ? "MemoCstPc2" : "MemoCstPc")) {
            // In CST_PC the code is the first two characters of the line, in CST_PC2 the second
            // "^" field. The whole line is kept as the description, so "01 - xyz" is stored as
            // code 1 with the text "01 - xyz" and the flag "SAIDA".
            const int cod = dois ? inteiroDe(SoNumeros(campo(l, QLatin1Char('^'), 1))) : inteiroDe(SoNumeros(l.left(2)));
            tblCstPC.AppendRecord({cod, l, flagPisCofins(cod)});
        }
        tblCstPC.First();
    } else if (modo == QLatin1String("UF")) {
        tblUF.CreateDataSet();
        tblUF.setIndexFieldNames(QStringLiteral("uf"));
        // The shop's list, or else the 27 federation units, so a new installation has them.
        QStringList estados = memo("MEMOUF");
        // The built-in units are written in the memo's own "code|letters|name" form, so the loop
        // below parses both sources alike.
        if (estados.isEmpty())
            for (const UnidadeFederativa& u : kUnidades)
                estados << QString::number(u.codigo) + QLatin1Char('|') + QLatin1String(u.uf) + QLatin1Char('|') + QString::fromUtf8(u.nome);
        for (const QString& l : estados) {
            const QString letras = campo(l, QLatin1Char('|'), 1);
            // uf_nome starts with the letters, as in "RS Rio Grande do Sul". The last column,
            // if_ibge, is left null.
            tblUF.AppendRecord({inteiroDe(campo(l, QLatin1Char('|'), 0)), letras, letras + QLatin1Char(' ') + campo(l, QLatin1Char('|'), 2),
                                QVariant()});
        }
        tblUF.First();
    } else if (modo == QLatin1String("CFOP")) {
        tblCfop.CreateDataSet();
        tblCfop.setIndexFieldNames(QStringLiteral("cod_cst"));
        const QString estorno = QStringLiteral("999 - ESTORNO DE NFE NAO CANCELADA NO PRAZO LEGAL");
        // These two fixed rows do not depend on the memo, so both codes are there even when it is
        // empty.
        tblCfop.AppendRecord({QStringLiteral("1.000"), estorno, QString()});
        tblCfop.AppendRecord({QStringLiteral("5.000"), estorno, QString()});
        for (const QString& l : memo("memoCfop")) {
            const QString cod = TextoAntesDe(l, QLatin1Char('|'));
            // An empty code is skipped here because at(0) on the next line needs at least one
            // character.
            if (cod.isEmpty()) continue;
            // The first digit gives both the dotted code and the direction: "5102" becomes "5.102"
            // and "SAIDA", "1102" becomes "1.102" and "ENTRADA". First digits other than 1, 2 and
            // 3 count as "SAIDA".
            const QChar d = cod.at(0);
            // "<code>|<description>|<date>|": the description alone, without the date after it.
            tblCfop.AppendRecord({QString(d) + QLatin1Char('.') + cod.mid(1, 3), l.section(QLatin1Char('|'), 1, 1),
                                  (d == u'1' || d == u'2' || d == u'3') ? QStringLiteral("ENTRADA") : QStringLiteral("SAIDA")});
        }
        tblCfop.First();
    } else if (modo == QLatin1String("ALIQ_PC")) {
        tblAliquotas_PC.CreateDataSet();
        const QString pasta = vk::os::localPath(PastaDoPrograma());
        // Each file supplies one table type, stored beside its rates. A file that cannot be opened
        // is passed over, so the table may hold just one type, or none, without a refusal.
        for (const auto& [arquivo, tipo] : {std::pair{"Tabela_Aliq_PC_DC.txt", "D.C."}, std::pair{"Tabela_Aliq_PC_CP.txt", "C.P."}}) {
            QFile f(QDir(pasta).filePath(QLatin1String(arquivo)));
            if (!f.open(QIODevice::ReadOnly)) continue;
            for (const QString& l : linhasDe(QString::fromLatin1(f.readAll()))) {
                const vk::Decimal pis = numeroDe(SoNumerosEPonto(campo(l, QLatin1Char('^'), 0)));
                const vk::Decimal cofins = numeroDe(SoNumerosEPonto(campo(l, QLatin1Char('^'), 1)));
                // A line where neither rate is above zero, such as a blank one or a heading
                // without digits, adds no row.
                if (pis > 0 || cofins > 0) tblAliquotas_PC.AppendRecord({QLatin1String(tipo), pis, cofins});
            }
        }
        tblAliquotas_PC.First();
    } else if (modo == QLatin1String("COMBUSTIVEL")) {
        tblCombustivel.CreateDataSet();
        tblCombustivel.setIndexFieldNames(QStringLiteral("codigo"));
        // Lines read "code|description;rest"; what follows the ";" is left out.
        for (const QString& l : memo("MemoCOMBUST"))
            tblCombustivel.AppendRecord({inteiroDe(TextoAntesDe(l, QLatin1Char('|'))),
                                         TextoAntesDe(TextoDepoisDe(l, QLatin1Char('|')), QLatin1Char(';'))});
        tblCombustivel.First();
    } else if (modo == QLatin1String("ICMSXUF")) {
        tblIcmsXuf.CreateDataSet();
        tblIcmsXuf.setIndexFieldNames(QStringLiteral("uf_ori;uf_dest"));
        QStringList destinos;
        // The memo is a matrix: a line starting with "UF" names the destination states, and each
        // later line gives an origin followed by its rates. "UF;AC;SP" and then "RS;12;7" give RS
        // to AC at 12 and RS to SP at 7.
        for (const QString& linha : memo("MemoIcms_x_Uf")) {
            const QStringList f = linha.toUpper().split(QLatin1Char(';'));
            if (f.value(0).startsWith(QLatin1String("UF"))) {
                // At most 39 destinations are taken. Another "UF" line replaces them for the lines
                // after it.
                destinos = f.mid(1, 39);
                continue;
            }
            // Stops at the shorter of the two lists, so surplus rates have no effect, and origin
            // lines before the first "UF" line add nothing.
            for (int i = 1; i < f.size() && i - 1 < destinos.size(); ++i)
                tblIcmsXuf.AppendRecord({f[0].trimmed(), destinos[i - 1].trimmed(), numeroDe(f[i])});
        }
        tblIcmsXuf.First();
    } else if (modo == QLatin1String("REC_CULTURA") || modo == QLatin1String("REC_LOGRADOURO")) {
        // Both lists share the "code;name" form and differ in memo, table and index field. Names
        // are stored in capitals without accents.
        const bool cultura = modo == QLatin1String("REC_CULTURA");
        MemTable& t = cultura ? tblCultura : tblLogradouro;
        t.CreateDataSet();
        t.setIndexFieldNames(cultura ? QStringLiteral("nom_cul") : QStringLiteral("nom_log"));
        for (const QString& l : memo(cultura ? "memoCultura" : "memoLogradouro"))
            t.AppendRecord({inteiroDe(campo(l, QLatin1Char(';'), 0)), RemoveAcentos(campo(l, QLatin1Char(';'), 1)).toUpper()});
        t.First();
    } else if (modo == QLatin1String("REC_DIAGNOSTICO")) {
        tblDiagnostico.CreateDataSet();
        tblDiagnostico.setIndexFieldNames(QStringLiteral("nom_diag"));
        // The list is spread over three memos, which are read in turn into one table; the index on
        // nom_diag orders them together.
        for (const char* chave : {"MemoDiagnostic1", "MemoDiagnostic2", "MemoDiagnostic3"})
            for (const QString& l : memo(chave))
                tblDiagnostico.AppendRecord({inteiroDe(campo(l, QLatin1Char(';'), 0)), RemoveAcentos(campo(l, QLatin1Char(';'), 1)).toUpper(),
                                             RemoveAcentos(campo(l, QLatin1Char(';'), 2)).toUpper()});
        tblDiagnostico.First();
    } else if (modo == QLatin1String("REC_PRODUTO_MAPA")) {
        tblProdutoMapa.CreateDataSet();
        tblProdutoMapa.setIndexFieldNames(QStringLiteral("nom_map"));
        for (const QString& l : memo("memoProdutoMapa")) {
            // Here the name comes first and the code second. The stored key loses tabs and outer
            // spaces, while the text shown carries the field as it was read: "Soja;123" gives
            // "SOJA / Cod: 123".
            const QString cod = campo(l, QLatin1Char(';'), 1);
            tblProdutoMapa.AppendRecord({QString(cod).remove(QLatin1Char('\t')).trimmed(),
                                         RemoveAcentos(campo(l, QLatin1Char(';'), 0)).toUpper() + QStringLiteral(" / Cod: ") + cod});
        }
        tblProdutoMapa.First();
    } else if (modo == QLatin1String("REC_UNIDADE_A") || modo == QLatin1String("REC_UNIDADE_V") || modo == QLatin1String("REC_UNIDADE_E")) {
        // The two sets share no code, so each unit of the memo belongs to exactly one table: A
        // takes the first set, E the second, and V whatever is in neither. A unit new to the memo
        // therefore appears in V until its code is added to a set.
        static const QSet<int> aplicacao = {195, 222, 196, 217, 218};
        static const QSet<int> embalagem = {213, 198, 199, 214};
        // The last letter of the mode (A, V or E) picks both the table and the filter.
        const QChar k = modo.back();
        MemTable& t = k == u'A' ? tblUnidadeA : k == u'V' ? tblUnidadeV : tblUnidadeE;
        t.CreateDataSet();
        t.setIndexFieldNames(QStringLiteral("nom_uni"));
        for (const QString& l : memo("memoUnidade")) {
            const int cod = inteiroDe(campo(l, QLatin1Char(';'), 0));
            QString nome = RemoveAcentos(campo(l, QLatin1Char(';'), 1));
            bool entra = false;
            if (k == u'A') {
                entra = aplicacao.contains(cod);
                // Both codes are in the A set, so the names replaced here are the ones its rows
                // show, whatever the memo calls them.
                if (cod == 217) nome = QStringLiteral("m2");
                if (cod == 218) nome = QStringLiteral("m3");
            } else if (k == u'V') {
                entra = !aplicacao.contains(cod) && !embalagem.contains(cod);
            } else {
                entra = embalagem.contains(cod);
            }
            if (entra) t.AppendRecord({cod, nome});
        }
        t.First();
        // Points at the unit table loaded last, so the order of the A and V calls decides what its
        // users see; loading E leaves it alone. It holds the address of a member, valid as long as
        // this object lives.
        if (k != u'E') dtsUnidade = &t;
    } else if (modo == QLatin1String("TAB_CBENEF_RS") || modo == QLatin1String("TAB_CBENEF_PR")) {
        const bool rs = modo == QLatin1String("TAB_CBENEF_RS");
        const QString arquivo = vk::os::localPath(PastaDoPrograma())
                                + (rs ? QStringLiteral("Tabela_cBenef_RS_2023.csv") : QStringLiteral("Tabela_cBenef_PR.csv"));
        // Created before the sheet is opened, so a missing sheet leaves an empty table rather than
        // the rows of the other state.
        tblCbenef.CreateDataSet();
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly)) {
            return Veredicto::recusa(QStringLiteral("Falta arquivo: ") + arquivo);
        }
        const QStringList linhas = linhasDe(QString::fromLatin1(f.readAll()));
        // The writes to MERCADORIA_X_CBENEF made in the loop belong to this operation and are
        // confirmed together by op.commit() after it.
        Operacao op(m_ctx);
        op.aplicativo();
        Veredicto recusada; // the first line refused stops the sheet, after the lines before it are kept
        // Starts at 1 to pass over the heading line. The index doubles as the row's codigo, so
        // lines without a benefit code leave gaps in the numbering.
        for (int i = 1; i < linhas.size(); ++i) {
            const QStringList c = linhas[i].split(QLatin1Char(';'));
            const QString codigo = c.value(0).trimmed();
            try {
                if (codigo.isEmpty()) continue;
                QVariantList valores{i, rs ? QStringLiteral("RS") : QStringLiteral("PR"), codigo};
                // Sheet columns 1 to 15, in the order of kCstsCbenef. "SIM" in any letter case is
                // true; other text is false, and so is a column the line lacks, because value()
                // then gives an empty string.
                for (int k = 0; k < 15; ++k) valores << (c.value(1 + k).trimmed().toUpper() == QLatin1String("SIM"));
                const QString ini = c.value(16).trimmed(), fim = c.value(17).trimmed();
                // An empty start or end becomes 01/01/2000 or 31/12/2100, so the code counts as
                // valid over that whole span. The texts ini and fim stay empty, which the test on
                // fim further down relies on.
                const auto dIni = vk::core::strToDate(ini.isEmpty() ? QStringLiteral("01/01/2000") : ini);
                const auto dFim = vk::core::strToDate(fim.isEmpty() ? QStringLiteral("31/12/2100") : fim);
                // A date that is filled in but unreadable leaves through the same catch as a
                // failed write, and the refusal then carries the benefit code of that line.
                if (!dIni || !dFim) throw vk::core::ConversionError("data");
                valores << *dIni << *dFim << RemoveAcentos(c.value(18)).toUpper();
                tblCbenef.AppendRecord(valores);
                if (!fim.isEmpty()) {
                    // The last day of validity of the code, kept beside the product codes.
                    const QVariantMap p{{QStringLiteral("cb"), codigo}};
                    const QString onde = QStringLiteral("cod_mer = -100 and cod_cst = 999 and cbenef_nfe = :cb");
                    // The row is marked by cod_mer -100 and cod_cst 999, one per benefit code.
                    // Looking for it first lets the sheet be loaded again: an existing row gets
                    // the new date and no second one is inserted. The date is kept as the sheet's
                    // text, in cbenef_nfce.
                    if (!aplicativo().primeiraLinha(QStringLiteral("MERCADORIA_X_CBENEF"), onde, p, QStringLiteral("cod_mer")).isEmpty()) {
                        // The update needs :cb for its condition as well as :fim, so the map
                        // starts as a copy of the search parameters.
                        QVariantMap u = p;
                        u.insert(QStringLiteral("fim"), fim);
                        aplicativo().UPDATEFILE(QStringLiteral("MERCADORIA_X_CBENEF"), QStringLiteral("cbenef_nfce = :fim"), onde, u);
                    } else {
                        aplicativo().INSERTFILE(QStringLiteral("MERCADORIA_X_CBENEF"), {
                            QStringLiteral("cod_mer"), QStringLiteral("-100"), QStringLiteral("cod_cst"), QStringLiteral("999"),
                            QStringLiteral("cbenef_nfe"), codigo, QStringLiteral("cbenef_nfce"), fim});
                    }
                }
            } catch (const std::exception&) {
                recusada = Veredicto::recusa(codigo);
                break;
            }
        }
        // A failed commit outranks a refused line: its message is returned and recusada is
        // dropped. The general message is used when the operation gives no error text.
        if (!op.commit()) return Veredicto::recusa(op.erro().isEmpty() ? QString::fromUtf8(kMsgTransacaoNaoEfetuada) : op.erro());
        tblCbenef.First();
        return recusada;
    } else if (modo == QLatin1String("TABELA_PRECO_CLIENTE")) {
        // With the setting off, the call succeeds without creating the table, so callers should
        // not take segue to mean that it is open.
        if (!TextoParaBooleano(Busca_Valor_Referencia(QStringLiteral("chkTabPrecos")))) return Veredicto::segue();
        tblTabelaPrecoCliente.CreateDataSet();
        tblTabelaPrecoCliente.setIndexFieldNames(QStringLiteral("codigo"));
        // Lines read "code=description"; non-digits around the code are ignored, and each row
        // starts unselected.
        for (const QString& l : memo("memoTabPrecos"))
            tblTabelaPrecoCliente.AppendRecord({inteiroDe(SoNumeros(campo(l, QLatin1Char('='), 0))), campo(l, QLatin1Char('='), 1), false});
        tblTabelaPrecoCliente.First();
    }
    return Veredicto::segue();
}

// Works in two steps over the shared qryTributos: mode "C" or "TR_CD" opens the rule, then mode
// "D" reads one field at a time from its current row, with chave now being the field name. Opening
// another rule in between changes what later "D" calls read. valor is written in mode "D" alone.
void TfrmFuncoesAplicativo::LoadTributos(const QString& chave, const QString& modo, QVariant& valor)
{
    vk::db::Query& q = *qryTributos;
    const QString m = modo.toUpper();
    if (m == QLatin1String("C")) {
        // Finds the rule through the product's code; "TR_CD" below takes the rule's own code. The
        // "0" put before the key makes a blank one search for "0" instead of an empty text.
        q.setSql(QStringLiteral("Select m.cod_tri_icm, t.* from Mercadorias m, Tributos_Icm t"));
        q.addLine(QStringLiteral("where m.cod_red = :c and  m.cod_tri_icm=t.cod_Trib"));
        q.setParam(QStringLiteral("c"), QStringLiteral("0") + chave.trimmed());
        q.Open();
    } else if (m == QLatin1String("TR_CD")) {
        q.setSql(QStringLiteral("Select first 1 t.* from Tributos_Icm t"));
        q.addLine(QStringLiteral("where t.cod_Trib = :c"));
        q.setParam(QStringLiteral("c"), QStringLiteral("0") + chave.trimmed());
        q.Open();
    } else if (m == QLatin1String("D")) {
        // The two sets decide the type handed back, text or floating point, and also serve as the
        // list of fields that may be asked for. A name outside them, other than COD_TRIB, leaves
        // valor untouched.
        static const QSet<QString> textos = {"DESC_TRIB", "CST", "CBENEF", "ENQ_IPI", "CST_IPI", "CST_IPI_C", "CST_IPI_NT_V",
                                             "CST_IPI_NT_C", "ST_PAUTA", "ROT_IPI_IST", "TIPO_LNK", "ISSQN"};
        static const QSet<QString> numeros = {"BASE_ICMS", "ICMS_V", "ICMS_V_FE", "MVA", "ICMS_ST", "IPI", "ICMS_PAUTA_INC"};
        const QString c = chave.toUpper();
        // With no rule open or found, valor keeps what the caller put in it, so callers can set a
        // default beforehand.
        if (!q.Active() || q.Eof()) return;
        if (textos.contains(c)) valor = q.FieldByName(c).AsString();
        else if (numeros.contains(c)) valor = q.FieldByName(c).AsFloat();
        else if (c == QLatin1String("COD_TRIB")) valor = q.FieldByName(c).AsInteger();
    }
}

// Drops the first digit, the origin, and reads the rest: "060" gives 60 and "0101" gives 101.
// Taking five characters lets a whole description line be passed, since "0102 = ..." is cut to
// "0102 ". Text with fewer than two digits gives 0, the same as "000".
int TfrmFuncoesAplicativo::cst_do_Item(const QString& cst)
{
    const QString d = SoNumeros(cst.left(5));
    return inteiroDe(d.mid(1));
}

// There is no origin digit to drop here, so the first two characters are the code: "01 - xyz"
// gives 1.
int TfrmFuncoesAplicativo::cst_PC_do_Item(const QString& cst)
{
    return inteiroDe(SoNumeros(cst.left(2)));
}

// Needs the "CFOP" mode of create_table_Cst to have run; until then the answer is false. "5102"
// and "5.102" are both searched as "5.102", the form stored in the table, and digits after the
// fourth are ignored. Locate also moves tblCfop to the row it finds.
bool TfrmFuncoesAplicativo::tem_Cfop(const QString& cfop)
{
    const QString d = SoNumeros(cfop);
    if (d.isEmpty() || !tblCfop.Active()) return false;
    return tblCfop.Locate(QStringLiteral("cod_cst"), {QString(d.at(0)) + QLatin1Char('.') + d.mid(1, 3)});
}

vk::Decimal TfrmFuncoesAplicativo::CalulaImpostoNota(const QString& ncm, const vk::Decimal& valor)
{
    const QString n = SoNumeros(ncm);
    // Fallback of 30.18 percent, kept when the NCM has no digits, the fiscal database is not in
    // use or the table has no such row. On a value of 200 it gives 60.36.
    vk::Decimal aliquota = vk::Decimal::fromUnits(3018, 2);
    TdtmNFE* const nfe = emUso(&Contexto::nfe);
    if (!n.isEmpty() && nfe) {
        // The search goes by NCM without a state, and the first row supplies the national rate.
        const auto q = nfe->abreSelecao(QStringLiteral("NcmImposto"), QStringLiteral("nro_ncm = :n"), {{QStringLiteral("n"), QStringLiteral("0") + n}},
                                           {}, QStringLiteral("Aliq_Nac"));
        if (!q->Eof()) aliquota = q->FieldByName(QStringLiteral("Aliq_Nac")).AsDecimal();
    }
    return ArredondaCasas(2, PorCento(valor, aliquota));
}

void TfrmFuncoesAplicativo::Busca_Aliq_ImpostoNota(const QString& ncm, const QString& uf, QString& aliquotas)
{
    // Set before any early return, so the caller gets a usable "national^state" pair even when
    // nothing is found.
    aliquotas = QStringLiteral("18.1^12.2");
    const QString n = SoNumeros(ncm);
    TdtmNFE* const nfe = emUso(&Contexto::nfe);
    if (n.isEmpty() || !nfe) return;
    // The table is keyed by the state's number, hence the conversion from letters. Letters of no
    // state become 0.
    const auto q = nfe->abreSelecao(QStringLiteral("NcmImposto"), QStringLiteral("c_uf = :uf and nro_ncm = :n"),
                                       {{QStringLiteral("uf"), codigoIbgeUf(uf)}, {QStringLiteral("n"), QStringLiteral("0") + n}}, {},
                                       QStringLiteral("Aliq_Nac, Aliq_Est"));
    if (!q->Eof())
        aliquotas = q->FieldByName(QStringLiteral("Aliq_Nac")).AsDecimal().round(2).toString() + QLatin1Char('^')
                    + q->FieldByName(QStringLiteral("Aliq_Est")).AsDecimal().round(2).toString();
}

// Takes the pair made by Busca_Aliq_ImpostoNota and applies one half of it. With "18.1^12.2" and a
// value of 100, part "F" gives 18.10 and the other part 12.20.
vk::Decimal TfrmFuncoesAplicativo::CalulaImpostoNota_Fed_Est(const QString& aliquotas, const QString& parte,
                                                             const vk::Decimal& valor)
{
    // numeroDe expects a decimal point, so a pair written with commas is converted first.
    const QString a = TrocaCaracter(aliquotas, QLatin1Char(','), QStringLiteral("."));
    // The test is for exactly "F"; any other text, a small "f" included, selects the state rate
    // after the "^".
    const QString taxa = parte == QLatin1String("F") ? TextoAntesDe(a, QLatin1Char('^')) : TextoDepoisDe(a, QLatin1Char('^'));
    return ArredondaCasas(2, PorCento(valor, numeroDe(taxa)));
}
