// The product look-up every product screen goes through, and the small helpers of product
// entry. The typed value is always a bound parameter; the column names are the program's own
// and must be plain identifiers.
#include "frmFuncoesAplicativo.h"

#include <base/frmfuncvkq.h>
#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <data/dtmConfig.h>

#include <cmath>

// Finds products by one column, answers how many matched, and then reads column values off the
// rows the search left current. PesquisaMercadoria takes both kinds of call: pesquisaProduto fills
// qryMercadorias and, for products with grid items, qryGrade, and valorDaColuna reads from those
// two. A search must therefore come before the reads, and the next search replaces its rows. The
// function declared here picks one of several grid items; it may be left unset, and the first item
// then stays current. Digit and text tests, the price in letters, the department search, number
// formatting and the product notice complete the set.
std::function<bool(int codigo, QString& nomeGrade, int& idGrade)> escolheGradeMercadoria;

namespace {

// Columns answered as text. These lists decide the type valorDaColuna gives back, whatever the
// database holds, and a column in none of them reads as an empty string, so a new product column
// has to be added to one.
const char* const kTexto[] = {"SIT_TRIB", "CLAS_FISC", "COD_BAR", "NOM_MER", "APE_CUP", "ICM_PROG", "UNI_MER", "REF_MER",
                              "LOC_MER", "VALORLETRAS", "COD_ANT", "PRO_EST", "APLICACAO", "UNI_BAL", "CAD_RECEITA",
                              "TRIB_PIS_COFINS", "FOTO_PRODUTO", "PIS_COFINS_FONTE", "PRO_ATIVO", "TEM_GRADE", "PRO_SERVICO",
                              "COMPLEMENTO_NOME", "ATO_COOP", "COD_CEST", "CBENEF", "uni_trib", "ind_import", "c_Uf_Orig"};
// Answered as integers, 0 when there is no current product.
const char* const kInteiro[] = {"DEP_MER", "COD_RED", "GARANTIA", "COD_FOR", "COD_NCM", "COD_TRI_ICM", "COD_TRI_PC",
                                "CFOP_EST", "CFOP_FORA", "COD_ANP", "COD_LIST_SERV", "COD_TRI_NFCE"};
// Answered as doubles, 0.0 when there is no current product. The mixed case of some names does not
// matter, as the map is keyed in lower case.
const char* const kNumero[] = {"QTD_EST", "VLR_VEN", "QTD_MIN", "VLR_COM", "VLR_CUS", "ALIQ_ICMS", "VLR_VEN_2", "IPI_MER",
                               "VLR_VEN_3", "LUCRO", "VLR_VEN_M", "CUSTO_OPE", "DIF_ICM", "PERC_FRE", "LUCRO2", "LUCRO3",
                               "QTD_INI_INV", "QTD_EST_2", "ALIQ_MVA", "COMISSAO", "COM_VLR_V1", "COM_VLR_V3", "COM_VLR_V2",
                               "PESO_BRU", "PESO_LIQ", "VLR_VEN_4", "VLR_COM_4", "BASE_ICM_ST_RET", "EST_PED_COM", "pGLP",
                               "pGNn", "pGNi", "vPart", "ind_uni_trib", "ALIQ_IR", "p_origem", "p_bio_comb"};
// Answered as date and time; a null column gives an invalid QDateTime.
const char* const kData[] = {"DATA_ULTCOM", "DATA_ULTVEN", "DATA_CAD"};

// Accepts ASCII digits only, and an empty text is not a number.
bool soDigitos(const QString& t)
{
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The column list of a search: plain identifiers separated by commas, with the code, which
// reading the grid items needs whatever the caller asked for. A screen asks for the same
// columns search after search, so the last list is kept.
QString listaColunas(const QString& colunas)
{
    // One pair per thread, so no lock is needed. It is keyed on the text exactly as asked: the
    // same columns with other spacing are built again.
    static thread_local QString ultimaPedida, ultimaLista;
    if (!ultimaLista.isEmpty() && colunas == ultimaPedida) return ultimaLista;
    QStringList nomes;
    bool temCodigo = false;
    for (const QString& c : colunas.split(QLatin1Char(','))) {
        nomes << RecordApi::checkName(c.trimmed());
        temCodigo = temCodigo || nomes.back().compare(QLatin1String("COD_RED"), Qt::CaseInsensitive) == 0;
    }
    // "NOM_MER, VLR_VEN" becomes "NOM_MER,VLR_VEN,COD_RED"; a list that already has the code, in
    // any case, is not given it twice.
    if (!temCodigo) nomes << QStringLiteral("COD_RED");
    // Stored after the whole list has been checked, so a name refused by an exception leaves the
    // previous pair intact.
    ultimaLista = nomes.join(QLatin1Char(','));
    ultimaPedida = colunas;
    return ultimaLista;
}

// The search statement of a column and a column list; the last one is kept, as the list is.
QString sqlPesquisa(const QString& chave, const QString& colunas)
{
    static thread_local QString ultimaChave, ultimasColunas, ultimoSql;
    if (!ultimoSql.isEmpty() && chave == ultimaChave && colunas == ultimasColunas) return ultimoSql;
    // Three rows are enough to tell none, one and several apart without reading a long result.
    // TEM_GRADE is put in front because pesquisaProduto tests it whatever columns were asked.
    // `chave` goes into the text as it is, so it must already have been through checkName.
    ultimoSql = QStringLiteral("SELECT FIRST 3 TEM_GRADE,") + listaColunas(colunas) + QStringLiteral(" FROM MERCADORIAS WHERE ") +
                chave + QStringLiteral(" = :valor");
    ultimaChave = chave;
    ultimasColunas = colunas;
    return ultimoSql;
}

} // namespace

QHash<QString, QChar> TfrmFuncoesAplicativo::tiposColunaProduto()
{
    QHash<QString, QChar> t;
    for (const char* c : kTexto) t.insert(QString::fromLatin1(c).toLower(), u'T');
    for (const char* c : kInteiro) t.insert(QString::fromLatin1(c).toLower(), u'I');
    for (const char* c : kNumero) t.insert(QString::fromLatin1(c).toLower(), u'N');
    for (const char* c : kData) t.insert(QString::fromLatin1(c).toLower(), u'D');
    // 'M' has no case of its own in valorDaColuna and falls to the default, read as text.
    t.insert(QStringLiteral("similares"), u'M');
    for (const char* c : {"grade", "cod_bar_grade", "id_grade", "vlr_grade"}) t.insert(QLatin1String(c), u'G');
    return t;
}

// Two uses behind one signature. With `colunas` equal to "Valores", `chave` is the column to read
// from the current rows, `valor` is ignored and nothing is searched; otherwise `resultado`
// receives the match count, 0 to 3.
void TfrmFuncoesAplicativo::PesquisaMercadoria(const QString& chave, const QString& valor, QVariant& resultado,
                                               const QStringList& opcoes, const QString& colunas)
{
    if (colunas.trimmed().toUpper() == QLatin1String("VALORES")) {
        resultado = valorDaColuna(chave);
        return;
    }
    // The first option turns on the search among grid items, the second the choice between several
    // of them. A missing option counts as off.
    const auto opcao = [&](int i) { return i < opcoes.size() && opcoes[i].trimmed().toUpper() == QLatin1String("S"); };
    resultado = pesquisaProduto(chave, valor, opcao(0), opcao(1), colunas);
}

// Reads the grid items whose column (COD_BAR, REF_MER or COD_MER) equals the value; answers 0,
// 1 or 2 for two or more, the query staying on the first.
int TfrmFuncoesAplicativo::leGrades(const QString& chave, const QString& valor)
{
    vk::db::Query& q = *qryGrade;
    // Two rows suffice to tell one item from several, and the fixed order makes the first one the
    // same on each search.
    q.setSql(QStringLiteral("SELECT * FROM GRADES_PRODUTOS_P WHERE ") + RecordApi::checkName(chave) +
             QStringLiteral(" = :valor ORDER BY ID_GRADE, NOME_GRA ROWS 2"));
    q.setParam(QStringLiteral("valor"), valor);
    if (!RecordApi::abreBusca(q)) return 0; // none, or a code longer than the column
    // Stepping forward shows whether a second row exists; First() then goes back, so the fields
    // read afterwards are those of the first match.
    q.Next();
    const int n = q.Eof() ? 1 : 2;
    q.First();
    return n;
}

// Answers the number of products found, at most 3, with qryMercadorias on the first. When grid
// items are searched it calls itself with `opcGrade` false, so the recursion cannot enter that
// branch again.
int TfrmFuncoesAplicativo::pesquisaProduto(const QString& chaveInformada, const QString& valorInformado, bool opcGrade,
                                           bool opcPergunta, const QString& colunas)
{
    const QString chave = RecordApi::checkName(chaveInformada.trimmed()).toUpper();
    const bool codBarras = chave == QLatin1String("COD_BAR");
    QString valor = valorInformado;
    // A 14-digit code with a leading zero is an EAN-13 read with its padding.
    bool encurtado = false;
    if (codBarras && soDigitos(valor) && valor.size() == 14 && valor.startsWith(QLatin1Char('0'))) {
        valor = valor.mid(1);
        // Remembered so that the plain search can still try the 14 digits as typed, for products
        // stored with the padding.
        encurtado = true;
    }

    if (opcGrade && m_gradePro && (codBarras || chave == QLatin1String("REF_MER"))) {
        const auto pelaGrade = [&] {
            // The follow-up search by code keeps the matched grid item current.
            return pesquisaProduto(QStringLiteral("COD_RED"), qryGrade->FieldByName(QStringLiteral("COD_MER")).AsString(),
                                   false, false, colunas);
        };
        // A match among the grid items wins over a product carrying the same code.
        if (leGrades(chave, valor) > 0) return pelaGrade();
        // No grid item matched, so the product table is searched. The choice is turned on here
        // even if the caller left it off, since the product found may have several items.
        if (!codBarras || !soDigitos(valor)) return pesquisaProduto(chave, valor, false, true, colunas);
        // Grid barcodes are often stored without their leading zeros.
        QString semZeros = valor;
        while (semZeros.size() > 1 && semZeros.startsWith(QLatin1Char('0'))) semZeros.remove(0, 1);
        // "00123" is tried as "123", and "000" as "0", because the last digit is always kept.
        if (leGrades(chave, semZeros) > 0) return pelaGrade();
        // Passes the value as typed, not the shortened one: the inner call does its own shortening
        // and its own second try with all 14 digits.
        const int n = pesquisaProduto(chave, valorInformado, false, true, colunas);
        // The comparison avoids repeating the search just made when there were no zeros to remove.
        if (n == 0 && semZeros != valorInformado) return pesquisaProduto(chave, semZeros, false, true, colunas);
        return n;
    }

    const QString sql = sqlPesquisa(chave, colunas);
    vk::db::Query& q = *qryMercadorias;
    // Runs the search for one value and counts its rows by walking them, then returns to the first
    // so that valorDaColuna finds a current product.
    const auto conta = [&](const QString& v) {
        q.setSql(sql);
        q.setParam(QStringLiteral("valor"), v);
        if (!RecordApi::abreBusca(q)) return 0; // none, or a code longer than the column
        int n = 0;
        for (; !q.Eof() && n < 3; q.Next()) ++n;
        if (n > 0) q.First();
        return n;
    };
    int n = conta(valor);
    // For a typed 01234567890128, 1234567890128 is searched first and the full text only if that
    // finds nothing.
    if (n == 0 && codBarras && encurtado) n = conta(valorInformado);

    // The choice is offered for a single product only; with several matches it is not yet known
    // whose items to show.
    if (n == 1 && m_gradePro && opcPergunta && q.FieldByName(QStringLiteral("TEM_GRADE")).AsString() == QLatin1String("T")) {
        const int codigo = q.FieldByName(QStringLiteral("COD_RED")).AsInteger();
        // leGrades leaves qryGrade on the product's first item. That item remains current when it
        // is the only one, when no chooser is set, or when the chooser answers false.
        if (leGrades(QStringLiteral("COD_MER"), QString::number(codigo)) > 1 && escolheGradeMercadoria) {
            QString nomeGrade;
            int idGrade = 0;
            if (escolheGradeMercadoria(codigo, nomeGrade, idGrade)) {
                // Reopened on the chosen item alone, so the grid columns valorDaColuna reads next
                // are those of the choice.
                vk::db::Query& g = *qryGrade;
                g.setSql(QStringLiteral("SELECT * FROM GRADES_PRODUTOS_P WHERE COD_MER = :c AND NOME_GRA = :n AND ID_GRADE = :i"));
                g.setParam(QStringLiteral("c"), codigo);
                g.setParam(QStringLiteral("n"), nomeGrade);
                g.setParam(QStringLiteral("i"), idGrade);
                g.Open();
            }
        }
    }
    // The count is that of products and does not change with the choice of a grid item.
    return n;
}

// Reads one column from the rows left by the last search. The type answered depends on the column
// alone: with no current row the caller gets that type's empty value, not an error.
QVariant TfrmFuncoesAplicativo::valorDaColuna(const QString& coluna)
{
    const QString nome = coluna.trimmed().toLower();
    const QChar tipo = m_tiposColuna.value(nome);
    if (tipo.isNull()) return QString();

    if (tipo == u'G') {
        vk::db::Query& g = *qryGrade;
        // Grid columns come from qryGrade, and only while grids are in use and an item is current.
        const bool temGrade = m_gradePro && g.Active() && !g.Eof();
        if (nome == QLatin1String("grade"))
            return temGrade ? g.FieldByName(QStringLiteral("NOME_GRA")).AsString() : QString();
        if (nome == QLatin1String("cod_bar_grade"))
            return temGrade ? g.FieldByName(QStringLiteral("COD_BAR")).AsString() : QString();
        if (nome == QLatin1String("id_grade")) return temGrade ? g.FieldByName(QStringLiteral("ID_GRADE")).AsInteger() : 0;
        return temGrade ? g.FieldByName(QStringLiteral("VLR_GRADE")).AsFloat() : 0.0; // double: shown in the look-up's grid, as the 'N' columns
    }

    vk::db::Query& q = *qryMercadorias;
    vk::db::Field f;
    // Without a current product the field stays invalid, and each case below answers its default.
    if (q.Active() && !q.Eof()) f = q.FindField(nome);
    switch (tipo.unicode()) {
    case u'I': return f.valid() ? f.AsInteger() : 0;
    case u'N': return f.valid() ? f.AsFloat() : 0.0;
    case u'D': return f.valid() && !f.IsNull() ? f.AsDateTime() : QDateTime();
    default: return f.valid() ? f.AsString() : QString();
    }
}

// Looks at the first character alone: "7abc" passes as a barcode, an empty text does not.
bool TfrmFuncoesAplicativo::eCodigoBarras(const QString& texto)
{
    return !texto.isEmpty() && texto[0] >= u'0' && texto[0] <= u'9';
}

// Keeps the digits in their order: "12.345-6" gives "123456".
QString TfrmFuncoesAplicativo::soNumero(const QString& texto)
{
    QString r;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9') r += c;
    return r;
}

// Requires at least one point and otherwise digits only. The number of points is not checked, so
// "1.2.3" passes and "123" does not.
bool TfrmFuncoesAplicativo::soNumero_Com_Ponto(const QString& texto)
{
    if (!texto.contains(QLatin1Char('.'))) return false;
    for (QChar c : texto)
        if (c != u'.' && (c < u'0' || c > u'9')) return false;
    return true;
}

// Position of the first slash counted from 1, with 0 for none: "12/34" gives 3.
int TfrmFuncoesAplicativo::TemSeparador(const QString& texto)
{
    return int(texto.indexOf(QLatin1Char('/'))) + 1;
}

// Writes a number in the store's letters. With the table "ABCDEFGHIJ", "120" becomes "ABJ"; the
// decimal separator is kept and any other character is dropped.
QString TfrmFuncoesAplicativo::ConverteRL(const QString& numero)
{
    QString letras;
    TdtmConfig* const loja = emUso(&Contexto::configLoja);
    if (loja && loja->tblConfig.Active() && !loja->tblConfig.IsEmpty())
        letras = loja->tblConfig.FieldByName(QStringLiteral("TABELALETRAS")).AsString();
    if (numero.isEmpty() || letras.isEmpty()) return {};
    const QChar separador = vk::core::formatSettings().decimalSeparator;
    QString r;
    for (QChar c : numero) {
        if (c == separador) {
            r += c;
        } else if (c >= u'0' && c <= u'9') {
            const int pos = c == u'0' ? 9 : c.unicode() - u'1'; // letters stand for 1..9, 0
            // A table shorter than ten letters has no letter for the last digits, which are left
            // out of the result.
            if (pos < letras.size()) r += letras[pos];
        }
    }
    return r;
}

bool TfrmFuncoesAplicativo::pesquisaSetor(const QString& departamento, const QString& setor)
{
    bool ok = false;
    // A blank department is searched as code 0, which the `cod_dep>0` of the composed search
    // excludes, so the answer is false.
    const int codigo = departamento.trimmed().isEmpty() ? 0 : departamento.trimmed().toInt(&ok);
    if (!ok && !departamento.trimmed().isEmpty()) return false; // no department code
    return pesquisaSetor_composto(QStringLiteral("cod_dep = :pesquisaSetorDep"), setor,
                                  {{QStringLiteral("pesquisaSetorDep"), codigo}});
}

bool TfrmFuncoesAplicativo::pesquisaSetor_composto(const QString& condicao, const QString& setor, const QVariantMap& params)
{
    // This table is in a second database, connected on first need.
    if (!aplicativo().dtbAplicativoMrg.connected()) aplicativo().dtmConectBancoMrg(true);
    vk::db::Query q(aplicativo().dtbAplicativoMrg, &aplicativo().ibtAplicativoMrg);
    q.setSql(QStringLiteral("select cod_dep"));
    q.addLine(QStringLiteral("from departamentos"));
    q.addLine(QStringLiteral("where cod_dep>0"));
    q.addLine(QStringLiteral(" and Nom_Setor = :pesquisaSetorNome"));
    // The caller's condition is added as written, with its values in `params`; the name
    // pesquisaSetorNome is already taken by the sector.
    q.addLine(QStringLiteral(" and ") + condicao);
    q.setParam(QStringLiteral("pesquisaSetorNome"), setor);
    q.setParams(params);
    q.Open();
    return !q.Eof();
}

// Formats by a mask: 0 is a digit that is always shown, # one shown when needed, and a comma in
// the integer part asks for thousands. "#,##0.00" gives two fixed decimals and at least one
// integer digit, so 1234.5 shows as 1234.50 with the local separators added.
QString TfrmFuncoesAplicativo::formataNumero(const QString& formato, double valor) // double: shown, never stored
{
    const int ponto = int(formato.indexOf(QLatin1Char('.')));
    const QString inteira = ponto < 0 ? formato : formato.left(ponto);
    const QString decimal = ponto < 0 ? QString() : formato.mid(ponto + 1);
    const int casasMax = int(decimal.count(QLatin1Char('0')) + decimal.count(QLatin1Char('#')));
    const int casasMin = int(decimal.count(QLatin1Char('0')));
    const int digitosMin = int(inteira.count(QLatin1Char('0')));
    const bool milhar = inteira.contains(QLatin1Char(','));

    const vk::core::FormatSettings& fs = vk::core::formatSettings();
    // Rounded first and stripped of its sign, which the last line puts back once the shown digits
    // are known.
    QString texto = QString::number(std::fabs(ArredondaCasas(casasMax, valor)), 'f', casasMax);
    QString parteInt = texto.section(QLatin1Char('.'), 0, 0);
    // Zeros beyond the compulsory places are cut: under "0.0#", 1.50 becomes 1.5 and 1.00 becomes
    // 1.0.
    QString parteDec = casasMax > 0 ? texto.section(QLatin1Char('.'), 1, 1) : QString();
    while (parteDec.size() > casasMin && parteDec.endsWith(QLatin1Char('0'))) parteDec.chop(1);
    // With no 0 in the integer part of the mask, a zero there is left out: 0.5 under "#.00" starts
    // at the separator.
    if (parteInt == QLatin1String("0") && digitosMin == 0) parteInt.clear();
    while (parteInt.size() < digitosMin) parteInt.prepend(QLatin1Char('0'));
    // Goes from right to left so that the positions still to come do not shift: 1234567 is split
    // at 4 and then at 1.
    if (milhar)
        for (int i = int(parteInt.size()) - 3; i > 0; i -= 3) parteInt.insert(i, fs.thousandSeparator);
    QString r = parteInt;
    if (!parteDec.isEmpty()) r += fs.decimalSeparator + parteDec;
    // A zero under a mask such as "#" leaves nothing, and is shown as 0.
    if (r.isEmpty()) r = QStringLiteral("0");
    // A value that rounds to zero loses its minus sign: -0.001 under "0.00" shows as 0.00.
    const bool zero = soNumero(r).count(QLatin1Char('0')) == soNumero(r).size();
    return valor < 0 && !zero ? QStringLiteral("-") + r : r;
}

// Builds the notice shown for a product from a template kept in the settings. With the setting
// off, or without a valid code, the caller simply goes on.
Veredicto TfrmFuncoesAplicativo::chama_tela_ver_custos(int codigo)
{
    if (!TextoParaBooleano(Busca_Valor_Referencia(QStringLiteral("chkMsgProduto_OS"))) || codigo <= 0) return Veredicto::segue();
    // A cursor of its own, so the product current in qryMercadorias is not disturbed. It must
    // outlive `produto`, which refers to it.
    const auto cursor = aplicativo().abreSelecao(QStringLiteral("MERCADORIAS"), QStringLiteral("cod_red = :c"), {{QStringLiteral("c"), codigo}});
    vk::db::Query& produto = *cursor;
    const QString modelo = Busca_Valor_ReferenciaMemo(QStringLiteral("memoMsgProduto_os"));

    // Text outside angle brackets is copied; <column> is the column's text, <column#format>
    // the column as a number in that format.
    QString texto;
    for (int i = 0; i < modelo.size(); ++i) {
        // A "<" with no ">" after it is not a mark and is copied like other text.
        const int fim = modelo[i] == u'<' ? int(modelo.indexOf(QLatin1Char('>'), i + 1)) : -1;
        if (fim < 0) {
            texto += modelo[i];
            continue;
        }
        const QString marca = modelo.mid(i + 1, fim - i - 1);
        const int cerquilha = int(marca.indexOf(QLatin1Char('#')));
        if (cerquilha < 0) {
            texto += produto.FieldByName(marca.trimmed()).AsString();
        } else {
            const double v = produto.FieldByName(marca.left(cerquilha).trimmed()).AsFloat(); // double: shown
            // The format starts at the # itself, which is both the divider and the first place of
            // the mask: <VLR_VEN#,##0.00> formats with "#,##0.00".
            texto += formataNumero(marca.mid(cerquilha), v);
        }
        // Jumps to the closing bracket; the loop's own step then moves past it.
        i = fim;
    }
    const QString mensagem = QStringLiteral("Codigo: ") + QString::number(codigo) + QStringLiteral("\r\n") +
                             QStringLiteral("Nome: ") + produto.FieldByName(QStringLiteral("nom_mer")).AsString() +
                             QStringLiteral("\r\n") + texto;
    return Veredicto::aviso(mensagem);
}
