/*
 * Collects the fiscal documents of a run (purchases, NFC-e, sales and service notes, out-of-period
 * NF-e) from the databases into the writer's in-memory tables. A collector opens a header row,
 * walks its items, adds them up and posts the header last, because the totals are known only then.
 * Asking for the code of a participant, item or nature can also register it in its own table. Some
 * answers come back through shared members such as ProcessaST, m_natRecProduto and TipoPessoa,
 * which the next such call overwrites, so they must be read at once. Products, customers, natures,
 * departments and NF-e states are cached, and m_vars.Controle ties goods headers to their items.
 */
#include "ColetaSped.h"

#include <algorithm>

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmClientes.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <purchases/rules/TotaisCompra.h>
#include <taxfiles/sped/rules/dtmSped.h>
#include <taxfiles/writers/rules/AuxiliaresEfd.h>
#include <taxfiles/writers/rules/EscritorEfd.h>
#include <taxfiles/writers/rules/RegrasDocumentoFiscal.h>

using vk::Decimal;
using vk::db::MemTable;
using vk::db::Query;

namespace vk::sped {

namespace {

// The divisor for the percentages, and for base reductions kept as a percentage.
const Decimal kCem = Decimal::fromUnits(100, 0);

// Takes a percentage and rounds once, to 2 places, after the multiplication: 200.00 at 1.65 gives
// 330.00 / 100 = 3.30. The two arguments can change places without changing the result, and
// callers do pass them both ways.
Decimal porCento(const Decimal& base, const Decimal& aliquota)
{
    return (base * aliquota).divide(kCem, 2);
}

// Reads the digits of a text as a number, and a text without digits as 0. Only the first nine
// digits are used, so the value stays within an int: the largest is 999999999. "060" gives 60.
int inteiro(const QString& texto)
{
    const QString d = SoNumeros(texto);
    return d.isEmpty() ? 0 : d.left(9).toInt();
}

// Despite its name it works on the whole text: trimmed at both ends and put in capitals.
QString primeiroMaiusculo(const QString& t) { return t.trimmed().toUpper(); }

// The second "^"-separated element of a nature's TIPO_PC ("x^01^..." -> "01").
QString cstDaNatureza(const QString& tipoPc) { return tipoPc.section(QLatin1Char('^'), 1, 1).trimmed(); }

// The PIS/COFINS situations whose amounts are computed on a sold item (an NFC-e also on 5).
bool cstPcComValor(int c, bool nfce)
{
    // Codes 3, 4 and 6 to 9 are outside the list, so their items get no computed amount. Code 5
    // counts for an NFC-e and not for a note.
    return c == 1 || c == 2 || (nfce && c == 5) || (c >= 49 && c <= 56) || (c >= 60 && c <= 66) || c == 98 || c == 99;
}

// A check-box setting: "SIM" or "T".
bool ligado(const QString& v) { return v == QLatin1String("SIM") || v == QLatin1String("T"); }

// A plain search through a short list, used for the groups of CST codes in this file.
bool umDe(int v, std::initializer_list<int> l) { return std::find(l.begin(), l.end(), v) != l.end(); }

// A situation whose item carries the ICMS-ST it charges: CST 10, 30, 70, 90 and the Simples
// Nacional's CSOSN 201, 202, 203 and 900.
bool cobraSubstituicao(int cst) { return umDe(cst, {10, 30, 70, 90, 201, 202, 203, 900}); }

// An entry whose IPI an IPI taxpayer may credit: inputs of its industrial process (bought,
// imported or transferred for industrialisation, ordered industrialisation, under ST too) and
// the returns of its own sales, whose IPI it debited. Goods for resale, use or consumption and
// fixed assets give none: their IPI is part of the cost.
bool entradaComCreditoIpi(const QString& cfop)
{
    // Punctuation is dropped before the test, so "1.101" is read as "1101". The size is checked
    // before the first digit is looked at, which also keeps an empty CFOP from being indexed. A
    // first digit of 1, 2 or 3 marks an entry.
    const QString d = SoNumeros(cfop);
    if (d.size() != 4 || !QStringLiteral("123").contains(d.at(0))) return false;
    // The list holds the last three digits, which are the same for the three origins: "1101",
    // "2101" and "3101" all match "101", while "1102" matches nothing and gives no credit.
    static const QStringList comCredito = {QStringLiteral("101"), QStringLiteral("111"), QStringLiteral("116"), QStringLiteral("120"),
                                           QStringLiteral("122"), QStringLiteral("124"), QStringLiteral("125"), QStringLiteral("151"),
                                           QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203"), QStringLiteral("204"),
                                           QStringLiteral("401"), QStringLiteral("408"), QStringLiteral("410"), QStringLiteral("411")};
    return comCredito.contains(d.mid(1));
}

// The IPI situation of a line that carries IPI: the product's (an establishment equal to an
// industry for that good says so there), or when it names none, a taxed exit (50), an entry with
// credit (00) where an IPI taxpayer (IND_ATIV 0) has the right to it by its CFOP, any other entry
// 49. CST_IPI is never empty beside an IPI value.
QString cstIpiTributado(const QString& doProduto, bool entrada, const QString& indAtiv, const QString& cfop = QString())
{
    // Only a product code with at least two digits is taken as it is; a single digit counts as
    // none and goes on to the rules below.
    const QString c = SoNumeros(doProduto).left(2);
    if (c.size() == 2) return c;
    if (!entrada) return QStringLiteral("50");
    // With IND_ATIV "0", CFOP 1101 gives 00 and CFOP 1102 gives 49. An entry passed without a CFOP
    // gets 49, because the credit test refuses an empty text.
    return indAtiv.trimmed().startsWith(QLatin1Char('0')) && entradaComCreditoIpi(cfop) ? QStringLiteral("00") : QStringLiteral("49");
}

} // namespace

// The rows of one set query ordered by document (the key columns first in its ORDER BY), handed
// out a document at a time while the documents come in that order: one select for the period
// in place of one per document. A document asked out of that order (a repeated or unordered
// header) is read on its own, as before.
class ColetaSped::LinhasPorDocumento {
public:
    using Chave = std::array<qint64, 3>;
    // Takes over an already open query. Its ORDER BY must list the same columns, in the same
    // order, as the key that chave builds from a row, since documento walks forward by comparing
    // those keys. avulsa must open a select for just one document.
    LinhasPorDocumento(std::unique_ptr<Query> todas, std::function<Chave(Query&)> chave,
                       std::function<std::unique_ptr<Query>(const Chave&)> avulsa)
        : m_todas(std::move(todas)), m_chave(std::move(chave)), m_avulsa(std::move(avulsa))
    {
    }
    // Positions on the document's first row.
    void documento(const Chave& k)
    {
        // Dropping the single-document query first makes fim, linha and proxima go back to the
        // shared one.
        m_propria.reset();
        // The shared query moves only forward, so a key that is not above the greatest one served
        // needs its own select. After documents 5 and 7, asking for 7 again or for 6 goes to
        // avulsa, while 9 moves the shared query on. The separate select leaves the shared
        // position and m_maior untouched.
        if (m_houve && !(m_maior < k)) {
            m_propria = m_avulsa(k);
        } else {
            while (!m_todas->Eof() && m_chave(*m_todas) < k) m_todas->Next();
            // Recorded even when the document has no rows: the shared query then already stands on
            // a later document, and this key cannot be found there again.
            m_maior = k;
            m_houve = true;
        }
        m_doc = k;
    }
    // No (further) row of the document.
    bool fim() { return m_propria ? m_propria->Eof() : m_todas->Eof() || m_chave(*m_todas) != m_doc; }
    // Valid only while fim answers false. The reference is to the query in use, so its fields
    // change with the next call to proxima or documento.
    Query& linha() { return m_propria ? *m_propria : *m_todas; }
    void proxima() { linha().Next(); }

private:
    // m_propria is set only while the current document is read by its own select; when it is null
    // the rows come from m_todas.
    std::unique_ptr<Query> m_todas, m_propria;
    std::function<Chave(Query&)> m_chave;
    std::function<std::unique_ptr<Query>(const Chave&)> m_avulsa;
    // m_doc is the document being handed out, and m_maior the greatest one reached in the shared
    // query. They differ after a document that was read on its own.
    Chave m_doc{}, m_maior{};
    // False until the first document. Without it the first key would be compared with an m_maior
    // of zeros, which stands for no real document.
    bool m_houve = false;
};

// A product as the collectors need it, with the ICMS rule joined to it. A default one, with empty
// texts and zeros, takes the place of a product that is not in the database, so that an item can
// be written all the same.
struct ColetaSped::Produto {
    bool servico = false;
    QString nome, codBar, unidade, ncm, cest, naoProcSt;
    int departamento = 0, codNatRec = 0;
    // When a sale does not record its retained ST, the unit value is taken from baseStRet, and
    // from vlrCom when that is not positive.
    Decimal vlrVen, vlrCom, baseStRet;
    // The product's ICMS rule.
    QString cst, enqIpi, cstIpi, cstIpiC;
    // icmsV is the ICMS rate, but a product marked as a service has it used as its ISS rate.
    Decimal icmsV, icmsSt;
};

ColetaSped::ColetaSped(const Contexto& ctx, EscritorEfd& escritor, VariaveisExecucao& vars)
    : m_ctx(ctx.agora()), m_escritor(escritor), m_vars(vars)
{
}

// Defined in this file because Produto and Cliente have their full definitions here, and the
// caches that own them through unique_ptr need those definitions to delete their entries.
ColetaSped::~ColetaSped() = default;

void ColetaSped::passo() { m_escritor.Porcento(QLatin1Char('C')); }

// Opens a select on the application's main database, inside its transaction, and hands it to the
// caller standing on the first row. With umSentido the rows can only be read forward, so such a
// query must not be rewound with First.
std::unique_ptr<Query> ColetaSped::principal(const QString& sql, const QVariantMap& params, bool umSentido)
{
    TdtmAplicativo& a = m_ctx.modAplicativo();
    auto q = std::make_unique<Query>(a.dtbAplicativo, sql, params, &a.ibtAplicativo);
    // The mode has to be chosen before the query is opened.
    q->setOneWay(umSentido);
    q->Open();
    return q;
}

// Builds the text and the parameters without running them, so that the same filter can also serve
// inside a larger select. The text passed in must already contain a WHERE with a condition,
// because everything added here begins with AND. Both ends of the period are included.
ColetaSped::Selecao ColetaSped::periodo(const QString& select, const QString& campoData) const
{
    // The column names come from this file only; the period and the company are bound.
    Selecao s{select + QStringLiteral(" AND ") + campoData + QStringLiteral(" BETWEEN :ini AND :fim"),
              {{QStringLiteral("ini"), m_vars.inicio}, {QStringLiteral("fim"), m_vars.fim}}};
    // As in the other selects, a company number of zero or less means no company filter. COD_EMP
    // is written without a table name, so the select passed in must not make that name ambiguous.
    if (m_vars.empresa > 0) {
        s.sql += QStringLiteral(" AND COD_EMP = :emp");
        s.params.insert(QStringLiteral("emp"), m_vars.empresa);
    }
    return s;
}

// The order goes into the SQL as text, so it has to be a fixed list of columns and not a value
// read from somewhere.
std::unique_ptr<Query> ColetaSped::doPeriodo(const QString& select, const QString& campoData, const QString& ordem)
{
    const Selecao s = periodo(select, campoData);
    return principal(s.sql + QStringLiteral(" ORDER BY ") + ordem, s.params);
}

// Reads the whole nature table on the first call and answers from memory afterwards, or null for
// an unknown code. The pointer stays good for the life of the object, since nothing is added to
// the map after that first read.
const ColetaSped::Natureza* ColetaSped::leNatureza(int codNat)
{
    if (!m_naturezasLidas) {
        auto q = principal(QStringLiteral("SELECT COD_NAT, NOM_NAT, CFOP, TIPO_PC FROM NATUREZA"));
        for (; !q->Eof(); q->Next()) {
            if (q->FieldByName(QStringLiteral("COD_NAT")).IsNull()) continue;
            // emplace keeps the entry already there, so of two rows with the same code the first
            // one read counts.
            m_naturezas.emplace(q->FieldByName(QStringLiteral("COD_NAT")).AsInteger(),
                                Natureza{q->FieldByName(QStringLiteral("NOM_NAT")).AsString(), q->FieldByName(QStringLiteral("CFOP")).AsString(),
                                         q->FieldByName(QStringLiteral("TIPO_PC")).AsString()});
        }
        // A flag is used in place of testing for an empty map; otherwise an empty table would be
        // read again on each call.
        m_naturezasLidas = true;
    }
    const auto it = m_naturezas.find(codNat);
    return it == m_naturezas.end() ? nullptr : &it->second;
}

// Works like leNatureza, with one read for all departments. Null means the department does not
// exist, which differs from a department whose type is an empty text.
const QString* ColetaSped::tipoItemDoDepartamento(int departamento)
{
    if (!m_departamentosLidos) {
        auto q = principal(QStringLiteral("SELECT COD_DEP, TIPO_ITEM FROM DEPARTAMENTOS"));
        for (; !q->Eof(); q->Next())
            if (!q->FieldByName(QStringLiteral("COD_DEP")).IsNull())
                m_departamentos.emplace(q->FieldByName(QStringLiteral("COD_DEP")).AsInteger(),
                                        q->FieldByName(QStringLiteral("TIPO_ITEM")).AsString());
        m_departamentosLidos = true;
    }
    const auto it = m_departamentos.find(departamento);
    return it == m_departamentos.end() ? nullptr : &it->second;
}

// Loads the emission states of a range of numbers of one model into m_estados, keyed by model,
// number and series. Several rows can share a key, one for each branch for instance, and they are
// kept in the order read. Reading a range twice adds its rows again but does not change a lookup,
// since the first match answers.
void ColetaSped::leEstados(int modelo, int de, int ate)
{
    TdtmNFE& nfe = m_ctx.modNfe();
    nfe.dtmConectBanco(true);
    Query q(nfe.dtbNFE,
            QStringLiteral("SELECT NRO_NOTA, SERIE_NOTA, COD_FILIAL, STATUS_NFE, CHAVE_NFE, RESULTADO FROM DANFENFE "
                           "WHERE MODELO_NF = :m AND NRO_NOTA BETWEEN :de AND :ate"),
            {{QStringLiteral("m"), modelo}, {QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}}, &nfe.ibtNFE);
    q.setOneWay(true);
    for (q.Open(); !q.Eof(); q.Next()) {
        const vk::db::Field serie = q.FieldByName(QStringLiteral("SERIE_NOTA"));
        // A row without a series cannot match, because the lookups ask for the series as a number.
        if (serie.IsNull()) continue;
        // The engine compares texts without their trailing blanks.
        QString s = serie.AsString();
        while (s.endsWith(QLatin1Char(' '))) s.chop(1);
        // The series is kept as text and compared with the plain digits of a number: "1  " becomes
        // "1" and matches series 1. A null branch is stored as 0, which a lookup for a given
        // branch does not match.
        m_estados[{modelo, q.FieldByName(QStringLiteral("NRO_NOTA")).AsInteger(), s}].push_back(
            {q.FieldByName(QStringLiteral("COD_FILIAL")).IsNull() ? 0 : q.FieldByName(QStringLiteral("COD_FILIAL")).AsInteger(),
             q.FieldByName(QStringLiteral("STATUS_NFE")).AsString(), q.FieldByName(QStringLiteral("CHAVE_NFE")).AsString(),
             q.FieldByName(QStringLiteral("RESULTADO")).AsString()});
    }
    // The range is recorded even when it gave no rows, so numbers without a state are not asked of
    // the database over and over.
    m_faixasLidas.push_back({modelo, de, ate});
}

Decimal ColetaSped::configValor(const char* chave) { return m_ctx.configuracao().BuscaValor(QLatin1String(chave)); }
QString ColetaSped::configTexto(const char* chave) { return m_ctx.configuracao().Busca_Valor_Referencia(QLatin1String(chave)); }

// The item code used in the tables is the product code, moved up by CodMerInc when that setting is
// on: with 100000, product 57 becomes "100057". The sum is made in 64 bits, so a large increment
// does not overflow an int. Items and 0200 rows must both take their code from here to match.
QString ColetaSped::codigoItem(int codMer) const
{
    return QString::number(m_vars.IncCodMer ? qint64(codMer) + m_vars.CodMerInc : qint64(codMer));
}

// Answers from the cache and reads the database only the first time a product is asked for. A
// product that does not exist is cached as a null entry, so it costs one select as well. The
// product itself is held by unique_ptr, so its address does not change while the cache grows.
const ColetaSped::Produto* ColetaSped::leProduto(int codMer)
{
    auto lido = m_produtos.find(codMer);
    if (lido == m_produtos.end()) {
        auto novo = std::make_unique<Produto>();
        if (!leProdutoDoBanco(codMer, *novo)) novo.reset();
        lido = m_produtos.emplace(codMer, std::move(novo)).first;
    }
    return lido->second.get();
}

// Answers false and leaves p with its defaults when the product does not exist. A product without
// an ICMS rule is still read, through the left join, with the rule's fields empty or zero.
bool ColetaSped::leProdutoDoBanco(int codMer, Produto& p)
{
    auto q = principal(QStringLiteral(
                           "SELECT m.PRO_SERVICO, m.NOM_MER, m.COD_BAR, m.UNI_MER, m.COD_NCM, m.DEP_MER, m.COD_NAT_REC, "
                           "m.COD_CEST, m.VLR_VEN, m.VLR_COM, m.BASE_ICM_ST_RET, m.NAO_PROC_ST, t.CST, t.ENQ_IPI, "
                           "t.CST_IPI, t.CST_IPI_C, t.ICMS_V, t.ICMS_ST "
                           "FROM MERCADORIAS m LEFT JOIN TRIBUTOS_ICM t ON t.COD_TRIB = m.COD_TRI_ICM WHERE m.COD_RED = :c"),
                       {{QStringLiteral("c"), codMer}});
    if (q->Eof()) return false;
    p.servico = q->FieldByName(QStringLiteral("PRO_SERVICO")).AsString() == QLatin1String("T");
    p.nome = q->FieldByName(QStringLiteral("NOM_MER")).AsString();
    p.codBar = q->FieldByName(QStringLiteral("COD_BAR")).AsString();
    p.unidade = q->FieldByName(QStringLiteral("UNI_MER")).AsString().trimmed();
    // Items and the unit table need a unit, so a blank one becomes "UN".
    if (p.unidade.isEmpty()) p.unidade = QStringLiteral("UN");
    p.ncm = q->FieldByName(QStringLiteral("COD_NCM")).AsString();
    p.cest = q->FieldByName(QStringLiteral("COD_CEST")).AsString();
    p.departamento = q->FieldByName(QStringLiteral("DEP_MER")).AsInteger();
    p.codNatRec = q->FieldByName(QStringLiteral("COD_NAT_REC")).AsInteger();
    p.vlrVen = q->FieldByName(QStringLiteral("VLR_VEN")).AsDecimal();
    p.vlrCom = q->FieldByName(QStringLiteral("VLR_COM")).AsDecimal();
    p.baseStRet = q->FieldByName(QStringLiteral("BASE_ICM_ST_RET")).AsDecimal();
    p.naoProcSt = q->FieldByName(QStringLiteral("NAO_PROC_ST")).AsString();
    p.cst = q->FieldByName(QStringLiteral("CST")).AsString();
    p.enqIpi = q->FieldByName(QStringLiteral("ENQ_IPI")).AsString();
    p.cstIpi = q->FieldByName(QStringLiteral("CST_IPI")).AsString();
    p.cstIpiC = q->FieldByName(QStringLiteral("CST_IPI_C")).AsString();
    p.icmsV = q->FieldByName(QStringLiteral("ICMS_V")).AsDecimal();
    p.icmsSt = q->FieldByName(QStringLiteral("ICMS_ST")).AsDecimal();
    return true;
}

// A customer with the fields a participant row needs, cached for the same reason as the products.
struct ColetaSped::Cliente {
    int pais = 0;
    QString cpf, cnpj, tipo, ie, nome, cidade, uf, cep, endereco, bairro;
};

// Reads a customer once from the receivables database and caches the answer, with null for a
// customer that does not exist. Callers must test for null.
const ColetaSped::Cliente* ColetaSped::leCliente(int codigo)
{
    auto lido = m_clientes.find(codigo);
    if (lido != m_clientes.end()) return lido->second.get();
    // Read whatever its status: a customer deactivated since the sale keeps its code.
    TdtmReceber& r = m_ctx.modReceber();
    // Connected once a run: connecting again asks the generator's row every time.
    if (!r.dtbReceber.connected()) r.dtmConectBanco(true);
    Query q(r.dtbReceber,
            QStringLiteral("SELECT COD_PAIS, CPF, CNPJ, TIPOCLI, IE, NOME, CIDADE, UF, CEP, ENDERECO, BAIRRO "
                           "FROM CLIENTES WHERE CODIGO = :c"),
            {{QStringLiteral("c"), codigo}}, &r.ibtReceber);
    q.Open();
    // Stays null when the select finds nothing, and that null is what goes into the cache.
    std::unique_ptr<Cliente> c;
    if (!q.Eof()) {
        c = std::make_unique<Cliente>();
        const auto texto = [&](const char* nome) { return q.FieldByName(QLatin1String(nome)).AsString(); };
        c->pais = q.FieldByName(QStringLiteral("COD_PAIS")).AsInteger();
        c->cpf = texto("CPF");
        c->cnpj = texto("CNPJ");
        c->tipo = texto("TIPOCLI");
        c->ie = texto("IE");
        c->nome = texto("NOME");
        c->cidade = texto("CIDADE");
        c->uf = texto("UF");
        c->cep = texto("CEP");
        c->endereco = texto("ENDERECO");
        c->bairro = texto("BAIRRO");
    }
    return m_clientes.emplace(codigo, std::move(c)).first->second.get();
}

// ---- Codes ----

QString ColetaSped::Gera_Codigo_Participante(int codigo, const QString& tipo, const QStringList& transportador)
{
    // Answers the participant's code and sets TipoPessoa. Type "C" looks up a customer and "F" a
    // supplier, both by codigo; any other type takes the carrier from the list of texts and
    // ignores codigo. The first document that names a participant adds its 0150 row, and later
    // ones find it by code.
    MemTable& t0150 = m_escritor.registros.tblB_0150;
    t0150.setIndexFieldNames(QStringLiteral("cod_part;origem"));
    // Opens a row with an empty origin, which is the second half of the key that FindKey searches
    // for. The row stays open, so each use must go on to fill it and post it.
    const auto novo = [&](const QString& cod) {
        t0150.Append();
        t0150.FieldByName(QStringLiteral("origem")).setAsString(QString());
        t0150.FieldByName(QStringLiteral("cod_part")).setAsString(cod);
        t0150.FieldByName(QStringLiteral("complem")).setAsString(QString());
    };
    const auto campo = [&](const char* nome, const QVariant& v) { t0150.FieldByName(QLatin1String(nome)).setValue(v); };
    if (tipo == QLatin1String("C")) {
        const Cliente* c = leCliente(codigo);
        // An unknown customer answers "0" and registers nothing.
        if (!c) return QStringLiteral("0");
        const int pais = c->pais;
        // Country 0 counts as not filled in and is treated as Brazil, whose code is 1058.
        const bool estrangeiro = pais != 0 && pais != 1058;
        const bool juridica = c->tipo == QLatin1String("J");
        QString cod;
        if (estrangeiro) {
            // A foreign customer has no CPF or CNPJ to serve as its code, so one is made from "10"
            // and the customer number in six digits: customer 57 becomes "10000057".
            cod = QStringLiteral("10") + QStringLiteral("%1").arg(codigo, 6, 10, QLatin1Char('0'));
            TipoPessoa = QStringLiteral("J");
        } else {
            cod = SoNumeros(juridica ? c->cnpj : c->cpf);
            TipoPessoa = c->tipo;
        }
        // The code is the CPF or CNPJ, so two customer records with the same one share a single
        // row, filled from the record that came first.
        if (!t0150.FindKey({cod, QString()})) {
            novo(cod);
            if (estrangeiro) {
                campo("cod_pais", pais);
                campo("cpf", QStringLiteral("00000000000"));
            } else {
                campo(juridica ? "cnpj" : "cpf", cod);
                campo("cod_pais", 1058);
            }
            campo("ie", c->ie);
            campo("nome", c->nome);
            // BuscaCidade_IBGE is a function that may not have been set. It is tested before each
            // call, and the city code is "0" without it.
            campo("cod_mun_ibge", BuscaCidade_IBGE ? BuscaCidade_IBGE(c->cidade, c->uf, c->cep) : QStringLiteral("0"));
            campo("endereco", c->endereco);
            campo("bairro", c->bairro);
            campo("uf", c->uf);
            t0150.Post();
        }
        return cod;
    }
    if (tipo == QLatin1String("F")) {
        // Suppliers are not cached: each call runs this select, also when the participant is
        // registered already.
        auto q = principal(QStringLiteral("SELECT CPF_FOR, CNPJ, TIPO, IE, NOME, NOM_CIDADE, UF_CIDADE, CEP, ENDERECO, "
                                          "BAIRRO FROM FORNECEDORES WHERE CODIGO = :c"),
                           {{QStringLiteral("c"), codigo}});
        if (q->Eof()) return QStringLiteral("0");
        const bool juridica = q->FieldByName(QStringLiteral("TIPO")).AsString() == QLatin1String("J");
        const QString cod = SoNumeros(q->FieldByName(juridica ? QStringLiteral("CNPJ") : QStringLiteral("CPF_FOR")).AsString());
        TipoPessoa = q->FieldByName(QStringLiteral("TIPO")).AsString();
        if (!t0150.FindKey({cod, QString()})) {
            novo(cod);
            campo(juridica ? "cnpj" : "cpf", cod);
            campo("ie", q->FieldByName(QStringLiteral("IE")).AsString());
            campo("nome", q->FieldByName(QStringLiteral("NOME")).AsString());
            campo("cod_pais", 1058);
            campo("cod_mun_ibge", BuscaCidade_IBGE ? BuscaCidade_IBGE(q->FieldByName(QStringLiteral("NOM_CIDADE")).AsString(),
                                                                      q->FieldByName(QStringLiteral("UF_CIDADE")).AsString(),
                                                                      q->FieldByName(QStringLiteral("CEP")).AsString())
                                                   : QStringLiteral("0"));
            campo("endereco", q->FieldByName(QStringLiteral("ENDERECO")).AsString());
            campo("bairro", q->FieldByName(QStringLiteral("BAIRRO")).AsString());
            campo("uf", q->FieldByName(QStringLiteral("UF_CIDADE")).AsString());
            t0150.Post();
        }
        return cod;
    }
    // Carrier: name, address, city, UF, CNPJ or CPF, state registration.
    const QString nome = transportador.value(0), cidade = transportador.value(2), uf = transportador.value(3);
    // value() answers an empty text for a position beyond the end of the list, so a short list
    // ends in the test below and not in an error.
    const QString cod = SoNumeros(transportador.value(4));
    // A carrier without a document, name, city or state gets an empty code and no row.
    if (cod.isEmpty() || nome.isEmpty() || cidade.isEmpty() || uf.isEmpty()) return QString();
    // A CPF has 11 digits and a CNPJ 14, so the length tells a person from a company.
    TipoPessoa = cod.size() < 12 ? QStringLiteral("F") : QStringLiteral("J");
    const QString ibge = BuscaCidade_IBGE ? BuscaCidade_IBGE(cidade.toUpper(), uf.toUpper(), QString()) : QStringLiteral("0");
    // The carrier is registered only when its city has an IBGE code above zero.
    if (inteiro(ibge) > 0 && !t0150.FindKey({cod, QString()})) {
        novo(cod);
        campo(cod.size() < 12 ? "cpf" : "cnpj", cod);
        campo("ie", transportador.value(5));
        campo("nome", nome);
        campo("cod_pais", 1058);
        campo("cod_mun_ibge", ibge);
        campo("endereco", QString());
        campo("bairro", QString());
        campo("uf", uf);
        t0150.Post();
    }
    return cod;
}

// Takes the type from the first two characters of the department's TIPO_ITEM, so a text beginning
// with "07" gives 7. An unknown department, or one whose text does not begin with digits, gives 0.
int ColetaSped::Busca_Tipo_de_Item(int departamento)
{
    const QString* tipo = tipoItemDoDepartamento(departamento);
    return tipo ? inteiro(tipo->left(2)) : 0;
}

// Answers the item code and its unit as "code^unit", and leaves in ProcessaST and m_natRecProduto
// what was found about this product. With registra it also keeps the 0200 row, and with a new row
// the unit in 0190; without it the tables stay as they are. The three "T"/"F" arguments are usage
// marks stored on the 0200 row, and aliquota is a rate that takes the place of the product's own.
QString ColetaSped::Gera_Codigo_Item_Merca(int codMer, bool verificaNcm, const Decimal& aliquota, const QString& vdCF,
                                           const QString& cmNfeT, const QString& vdNfeP, bool registra)
{
    MemTable& t0200 = m_escritor.registros.tblB_0200;
    MemTable& t0190 = m_escritor.registros.tblB_0190;
    t0200.setIndexFieldNames(QStringLiteral("cod_item"));
    t0190.setIndexFieldNames(QStringLiteral("Unid"));
    // Both members are set anew on each call and describe only the product just asked for, so a
    // caller reads them before it asks for another one.
    ProcessaST = 1;
    m_natRecProduto = 0;
    const QString cod = codigoItem(codMer);
    const auto unidade0190 = [&](const QString& un) {
        if (!t0190.FindKey({un})) t0190.AppendRecord({un, un});
    };
    if (const Produto* lido = leProduto(codMer)) {
        const Produto& p = *lido;
        // ProcessaST also falls to 0 when chkRotSt is on, which is why the tests that use it name
        // chkRotSt beside it.
        if (p.naoProcSt == QLatin1String("T") || m_vars.chkRotSt) ProcessaST = 0;
        m_natRecProduto = p.codNatRec;
        if (!registra) return cod + QLatin1Char('^') + p.unidade;
        QString unidade = p.unidade;
        if (t0200.FindKey({cod})) {
            // An item that is registered already answers with the unit of its row, so that items
            // and the 0200 row agree.
            unidade = t0200.FieldByName(QStringLiteral("unid_inv")).AsString();
            t0200.Edit();
            // Switched on here and not switched off again by a later call that does not ask for
            // it.
            if (verificaNcm) t0200.FieldByName(QStringLiteral("verifica_ncm")).setValue(true);
            // A flag once "T" stays "T".
            const auto sobe = [&](const char* nome, const QString& arg) {
                vk::db::Field f = t0200.FieldByName(QLatin1String(nome));
                if (f.AsString() != QLatin1String("T") && arg == QLatin1String("T")) f.setAsString(arg);
            };
            sobe("vd_CF", vdCF);
            sobe("cm_NFE_T", cmNfeT);
            sobe("vd_NFE_P", vdNfeP);
            // A call without a rate must not wipe out the one an earlier call put here, so only a
            // positive rate is written.
            if (aliquota > Decimal()) t0200.FieldByName(QStringLiteral("aliq_icms")).setAsDecimal(aliquota);
            t0200.Post();
        } else {
            t0200.Append();
            t0200.FieldByName(QStringLiteral("cod_Item")).setAsString(cod);
            t0200.FieldByName(QStringLiteral("desc_item")).setAsString(p.nome);
            t0200.FieldByName(QStringLiteral("cod_bar")).setAsString(p.codBar);
            t0200.FieldByName(QStringLiteral("unid_inv")).setAsString(p.unidade);
            t0200.FieldByName(QStringLiteral("tipo_item")).setAsInteger(Busca_Tipo_de_Item(p.departamento));
            t0200.FieldByName(QStringLiteral("cod_ncm")).setAsString(p.ncm);
            // A new row takes the rate given, or else the product's own ICMS rate.
            t0200.FieldByName(QStringLiteral("aliq_icms")).setAsDecimal(aliquota > Decimal() ? aliquota : p.icmsV);
            t0200.FieldByName(QStringLiteral("cod_nat_rec")).setAsInteger(p.codNatRec);
            t0200.FieldByName(QStringLiteral("cod_cest")).setAsInteger(inteiro(p.cest));
            t0200.FieldByName(QStringLiteral("verifica_ncm")).setValue(verificaNcm);
            t0200.FieldByName(QStringLiteral("vd_CF")).setAsString(vdCF);
            t0200.FieldByName(QStringLiteral("vd_NFE_P")).setAsString(vdNfeP);
            t0200.FieldByName(QStringLiteral("cm_NFE_T")).setAsString(cmNfeT);
            t0200.Post();
            // The unit is registered together with the first row that uses it; unidade0190 looks
            // for it first, since many products share a unit.
            unidade0190(p.unidade);
        }
        return cod + QLatin1Char('^') + unidade;
    }
    // From here on the product does not exist. Without registration the answer is the fixed code
    // 0; with it, the item gets a generic 0200 row of type 99 under its own code, so that the
    // lines that name it have a row to point to.
    if (!registra) return QStringLiteral("0^UN");
    QString unidade = QStringLiteral("UN");
    if (t0200.FindKey({cod})) {
        unidade = t0200.FieldByName(QStringLiteral("unid_inv")).AsString();
    } else {
        t0200.Append();
        t0200.FieldByName(QStringLiteral("cod_Item")).setAsString(cod);
        t0200.FieldByName(QStringLiteral("desc_item")).setAsString(QStringLiteral("PRODUTO DIVERSOS"));
        t0200.FieldByName(QStringLiteral("cod_bar")).setAsString(QString());
        t0200.FieldByName(QStringLiteral("unid_inv")).setAsString(QStringLiteral("UN"));
        t0200.FieldByName(QStringLiteral("tipo_item")).setAsInteger(99);
        t0200.FieldByName(QStringLiteral("cod_ncm")).setAsString(QStringLiteral("0"));
        t0200.FieldByName(QStringLiteral("aliq_icms")).setAsDecimal(Decimal());
        t0200.FieldByName(QStringLiteral("cod_nat_rec")).setAsInteger(0);
        t0200.FieldByName(QStringLiteral("cod_cest")).setAsInteger(0);
        t0200.FieldByName(QStringLiteral("verifica_ncm")).setValue(false);
        for (const char* f : {"vd_CF", "vd_NFE_P", "cm_NFE_T"}) t0200.FieldByName(QLatin1String(f)).setAsString(QStringLiteral("F"));
        t0200.Post();
        unidade0190(QStringLiteral("UN"));
    }
    return cod + QLatin1Char('^') + unidade;
}

// Answers the nature's code as text and, with registra, makes sure that it has one row in 0400.
// The cm_NFE_T mark of that row can go from "F" to "T" but not back, so the order in which the
// documents are read does not matter.
QString ColetaSped::Gera_Codigo_Natureza(int codNat, const QString& descricao, bool registra, const QString& cmNfeT)
{
    const QString cod = QString::number(codNat);
    if (!registra) return cod;
    MemTable& t0400 = m_escritor.registros.tblB_0400;
    t0400.setIndexFieldNames(QStringLiteral("cod_nat_cfop"));
    if (t0400.FindKey({cod})) {
        if (t0400.FieldByName(QStringLiteral("cm_NFE_T")).AsString() == QLatin1String("F") && cmNfeT == QLatin1String("T")) {
            t0400.Edit();
            t0400.FieldByName(QStringLiteral("cm_NFE_T")).setAsString(cmNfeT);
            t0400.Post();
        }
        return cod;
    }
    QString desc = descricao;
    if (desc.isEmpty()) {
        // The name is looked up only for a new row that came without a description. It stays empty
        // when the nature is unknown.
        if (const Natureza* n = leNatureza(codNat)) desc = n->nome;
    }
    t0400.AppendRecord({cod, desc, cmNfeT});
    return cod;
}

// Answers one column of a document's state: the key, the result, or the status for any other
// column name. An empty text means that there is no such row, and callers that read the status as
// a number then see 0, which is outside the accepted states.
QString ColetaSped::BuscaChaveNfe(int numero, int serie, const QString& coluna, int modelo, int filial)
{
    const bool chave = coluna.compare(QLatin1String("CHAVE_NFE"), Qt::CaseInsensitive) == 0,
               resultado = coluna.compare(QLatin1String("RESULTADO"), Qt::CaseInsensitive) == 0;
    // The collectors load the period's range beforehand. A number outside the ranges read so far,
    // as an out-of-period note may have, is loaded here on its own.
    if (std::none_of(m_faixasLidas.begin(), m_faixasLidas.end(),
                     [&](const FaixaLida& f) { return f.modelo == modelo && numero >= f.de && numero <= f.ate; }))
        leEstados(modelo, numero, numero);
    // The first row of that number, model and series (of the branch when one is given).
    const auto it = m_estados.find({modelo, numero, QString::number(serie)});
    if (it == m_estados.end()) return QString();
    for (const EstadoDocumento& e : it->second)
        if (filial <= 0 || e.filial == filial) return chave ? e.chave : resultado ? e.resultado : e.status;
    return QString();
}

// Answers the product's sale price, or the cost plus 40 % when the product has no positive price:
// a cost of 10.00 gives 14.00. A zero cost then gives zero.
Decimal ColetaSped::BuscaValordeVenda(const Decimal& custo, int codMer)
{
    auto q = principal(QStringLiteral("SELECT VLR_VEN FROM MERCADORIAS WHERE COD_RED = :c"), {{QStringLiteral("c"), codMer}});
    const Decimal venda = q->Eof() ? Decimal() : q->FieldByName(QStringLiteral("VLR_VEN")).AsDecimal();
    if (venda > Decimal()) return venda;
    return custo.multiply(Decimal::parse(QStringLiteral("1.4")), 2);
}


// ---- NFC-e ----

void ColetaSped::Dados_de_NFCE(bool registra)
{
    // The coupons are walked twice: first to find the lowest and highest number, so that their
    // states come in one select, then to write them. The items come from a second query that
    // advances in step with the coupons, which is why both are ordered by date, number and till.
    // Without registra, the cancelled and voided numbers are added at the end.
    RegistrosSped& r = m_escritor.registros;
    MemTable& c100 = r.tblB_C100;
    MemTable& c170 = r.tblB_C170;
    const QString cupons = QStringLiteral(" FROM CUPOM_FISCAL WHERE NRO_CUPOM > 0 AND MODELO_ECF = 'NFC-E'");
    auto q = doPeriodo(QStringLiteral("SELECT NRO_CUPOM, NRO_CX, DATA_CUPOM, VLR_PRO, SUB_TOT, TIP_VEN, VLR_DES, VLR_ACR, BAIXA_ESTOQUE")
                           + cupons,
                       QStringLiteral("DATA_CUPOM"), QStringLiteral("DATA_CUPOM, NRO_CUPOM, NRO_CX"));
    // The state rows of the period's numbers in one select.
    int menor = 0, maior = 0;
    for (; !q->Eof(); q->Next()) {
        const int n = q->FieldByName(QStringLiteral("NRO_CUPOM")).AsInteger();
        // 0 stands for no number yet, which works because the select only takes numbers above
        // zero.
        menor = menor == 0 ? n : std::min(menor, n);
        maior = std::max(maior, n);
    }
    // The first walk used up the rows, so this query must be one that can be rewound.
    q->First();
    if (maior > 0) leEstados(65, menor, maior);
    // The period's items, by coupon in the coupons' order.
    const QString colunasItem = QStringLiteral(
        "SELECT i.COD_MER, i.COMPL_ADC, i.QTD_VEN, i.SUB_TOT, i.NRO_ITEM, i.CST_ICMS, i.CFOP_NFCE, "
        "i.ALIQ_ICMS, i.ALIQ_FCP, i.ALIQ_ICMS_ST, i.CST_PC, i.ALIQ_PIS, i.ALIQ_COFINS, "
        "t.ICMS_ST, t.BASE_ICMS, i.DATA_CUPOM, i.NRO_CUPOM, i.NRO_CX FROM ");
    const QString juntaItem = QStringLiteral(
        " LEFT JOIN MERCADORIAS m ON m.COD_RED = i.COD_MER "
        "LEFT JOIN TRIBUTOS_ICM t ON t.COD_TRIB = m.COD_TRI_NFCE ");
    // DISTINCT matters here: a coupon header recorded twice would otherwise join its items twice
    // and double them.
    const Selecao doc = periodo(QStringLiteral("SELECT DISTINCT NRO_CUPOM, NRO_CX, DATA_CUPOM") + cupons, QStringLiteral("DATA_CUPOM"));
    // The shared item query. Its ORDER BY begins with the three columns of the key below, and the
    // item number comes last, so the items of a coupon arrive in order.
    LinhasPorDocumento itens(
        principal(colunasItem + QStringLiteral("(") + doc.sql + QStringLiteral(") c JOIN ITENSCUPOM i ON i.NRO_CUPOM = c.NRO_CUPOM "
                                                                              "AND i.NRO_CX = c.NRO_CX AND i.DATA_CUPOM = c.DATA_CUPOM")
                      + juntaItem + QStringLiteral("ORDER BY i.DATA_CUPOM, i.NRO_CUPOM, i.NRO_CX, i.NRO_ITEM"),
                  doc.params, true),
        [](Query& l) {
            // The date becomes a day number, so all three parts of the key are integers that sort
            // as the SQL sorts the columns.
            return LinhasPorDocumento::Chave{l.FieldByName(QStringLiteral("DATA_CUPOM")).AsDate().toJulianDay(),
                                             l.FieldByName(QStringLiteral("NRO_CUPOM")).AsInteger(),
                                             l.FieldByName(QStringLiteral("NRO_CX")).AsInteger()};
        },
        [&](const LinhasPorDocumento::Chave& k) {
            return principal(colunasItem + QStringLiteral("ITENSCUPOM i") + juntaItem
                                 + QStringLiteral("WHERE i.NRO_CUPOM = :c AND i.NRO_CX = :x AND i.DATA_CUPOM = :d ORDER BY i.NRO_ITEM"),
                             {{QStringLiteral("c"), int(k[1])}, {QStringLiteral("x"), int(k[2])}, {QStringLiteral("d"), QDate::fromJulianDay(k[0])}});
        });
    QString chaveAnterior;
    for (; !q->Eof(); q->Next()) {
        passo();
        const int cupom = q->FieldByName(QStringLiteral("NRO_CUPOM")).AsInteger();
        const int caixa = q->FieldByName(QStringLiteral("NRO_CX")).AsInteger();
        const QDate data = q->FieldByName(QStringLiteral("DATA_CUPOM")).AsDate();
        const QString chave = data.toString(Qt::ISODate) + QLatin1Char('|') + QString::number(cupom) + QLatin1Char('|')
                              + QString::number(caixa);
        // A repeated header stands right after the first one because of the ORDER BY, so comparing
        // with the previous key is enough to write each coupon once.
        if (chave == chaveAnterior) continue;
        chaveAnterior = chave;
        // Raised before the state is checked, so the numbers may have gaps. Items and header only
        // need to share the same value.
        ++m_vars.Controle;
        // The till number is the series of an NFC-e. A coupon without a state row gives 0 and is
        // left out, as is any state outside 2 to 5.
        const int estado = inteiro(BuscaChaveNfe(cupom, caixa, QStringLiteral("Status_nfe"), 65, m_vars.CodFilial));
        if (estado < 2 || estado > 5) continue;

        c100.Append();
        const auto cab = [&](const char* nome, const QVariant& v) { c100.FieldByName(QLatin1String(nome)).setValue(v); };
        cab("cod_est", QStringLiteral("1"));
        cab("ind_oper", QStringLiteral("1"));
        cab("operacao", QStringLiteral("Venda"));
        cab("control", m_vars.Controle);
        cab("ind_emit", QStringLiteral("0"));
        cab("cod_part", QString());
        cab("tipo_Fis_Jur", QString());
        cab("cod_mod", QStringLiteral("65"));
        cab("ser", QString::number(caixa));
        cab("chv_nfe", BuscaChaveNfe(cupom, caixa, QStringLiteral("chave_nfe"), 65, m_vars.CodFilial));
        cab("cod_sit", QStringLiteral("00"));
        cab("num_doc_not", cupom);
        cab("dt_doc", data);
        cab("dt_e_s", data);
        const Decimal vlrPro = q->FieldByName(QStringLiteral("VLR_PRO")).AsDecimal();
        Decimal vlDoc = q->FieldByName(QStringLiteral("SUB_TOT")).AsDecimal();
        Decimal vlDesc = q->FieldByName(QStringLiteral("VLR_DES")).AsDecimal();
        Decimal vlProdutos = vlrPro, vlMerc = vlrPro;
        cab("ind_frt", QStringLiteral("9"));
        cab("aliq_icms_not", Decimal());
        const QString tipVen = primeiroMaiusculo(q->FieldByName(QStringLiteral("TIP_VEN")).AsString());
        // "V" becomes 0, "P" becomes 1 and any other kind of sale 2.
        cab("ind_Pgto", tipVen == QLatin1String("V") ? QStringLiteral("0") : tipVen == QLatin1String("P") ? QStringLiteral("1") : QStringLiteral("2"));
        cab("vl_frt", Decimal());
        cab("vl_seg", Decimal());
        cab("vl_out_da", q->FieldByName(QStringLiteral("VLR_ACR")).AsDecimal());
        for (const char* f : {"vl_bc_imcs_st", "vl_icms_st", "vl_ipi", "vl_bc_iss", "vl_iss", "vbc_st_ret", "vlr_st_ret"})
            cab(f, Decimal());
        const QString baixa = q->FieldByName(QStringLiteral("BAIXA_ESTOQUE")).AsString();

        Decimal somaPis, somaCofins, somaBase, somaIcms, somaFcp, totalItens;
        // The key must be given in the order the shared query builds it: date, number, till.
        for (itens.documento({data.toJulianDay(), cupom, caixa}); !itens.fim(); itens.proxima()) {
            passo();
            const auto it = [&](const char* nome) { return itens.linha().FieldByName(QLatin1String(nome)); };
            const int codMer = it("COD_MER").AsInteger();
            // Only the product's code, unit and ST marks are needed here. With registra off, the
            // 0200 table is left alone at this point.
            const QString codUn = Gera_Codigo_Item_Merca(codMer, true, Decimal(), QStringLiteral("F"), QStringLiteral("F"),
                                                         QStringLiteral("T"), registra);
            const QString codItem = codUn.section(QLatin1Char('^'), 0, 0);
            const Decimal subTot = it("SUB_TOT").AsDecimal();
            // The sum of the items is compared with the header's goods value after the loop, so it
            // is kept at 2 places like that value.
            totalItens = (totalItens + subTot).round(2);
            // Opens the C170 row, which stays open until the Post at the end of this turn; each
            // value in between goes into that row.
            abreItem(codUn, registra, cupom, QString::number(caixa));
            const auto f = [&](const char* nome, const QVariant& v) { c170.FieldByName(QLatin1String(nome)).setValue(v); };
            f("num_item", it("NRO_ITEM").AsInteger());
            f("desc_compl", it("COMPL_ADC").AsString());
            f("qtd", it("QTD_VEN").AsDecimal());
            f("vl_item", subTot);
            f("vl_desc", Decimal());
            f("ind_mov", baixa == QLatin1String("T") ? QStringLiteral("0") : QStringLiteral("1"));
            const QString cstIcms = it("CST_ICMS").AsString();
            f("cst_icms", cstIcms);
            f("cfop", SoNumeros(it("CFOP_NFCE").AsString()));
            const int cst = vk::compras::cstDoItem(cstIcms);
            const Decimal aliq = it("ALIQ_ICMS").AsDecimal();
            // Own ICMS is worked out only for these situations and for a company whose tax regime
            // debits it. The other items keep the base, rate and amount columns unset.
            if ((cst == 0 || cst == 10 || cst == 20 || cst == 90) && vk::efd::debitaIcmsProprio(m_escritor.parametros.CrtEmpresa)) {
                Decimal base = subTot, icms = porCento(aliq, subTot);
                // CST 20 has a reduced base, and BASE_ICMS is the percentage that remains. For
                // 100.00 at 18 % with BASE_ICMS 50 the factor is 0.5, the base 50.00 and the ICMS
                // 9.00.
                if (cst == 20) {
                    const Decimal fator = it("BASE_ICMS").AsDecimal().divide(kCem, 6);
                    base = base.multiply(fator, 2);
                    icms = fator.multiply(icms, 2);
                }
                f("vl_bc_icms", base);
                f("aliq_icms", aliq);
                f("vl_icms", icms);
                somaBase = (somaBase + base).round(2);
                somaIcms = (somaIcms + icms).round(2);
            }
            const Decimal aliqFcp = it("ALIQ_FCP").AsDecimal();
            // The poverty fund is taken on the full item value, also where the ICMS base was
            // reduced.
            if (aliqFcp > Decimal()) {
                const Decimal fcp = porCento(aliqFcp, subTot);
                f("p_fcp", aliqFcp);
                f("vvlr_fcp", fcp);
                somaFcp = (somaFcp + fcp).round(2);
            }
            f("ind_apur", QStringLiteral("0"));
            // The repeated chkRotSt has a reason: that setting turns ProcessaST off, yet must let
            // the item through. The test is true with chkRotSt on, or else with both ProcessaST
            // and IcmsStInicio set.
            if (cst == 60 && (ProcessaST || m_vars.chkRotSt) && (m_vars.IcmsStInicio || m_vars.chkRotSt)) {
                const Decimal aliqSt = it("ALIQ_ICMS_ST").AsDecimal();
                // The rate stored with the item comes first, then the one of the product's NFC-e
                // rule. When both are zero nothing is declared as retained.
                const Decimal taxa = aliqSt > Decimal() ? aliqSt : it("ICMS_ST").AsDecimal();
                if (taxa > Decimal()) {
                    c170.FieldByName(QStringLiteral("vbc_st_ret")).setAsDecimal(subTot);
                    c170.FieldByName(QStringLiteral("vlr_st_ret")).setAsDecimal(porCento(taxa, subTot));
                    c170.FieldByName(QStringLiteral("p_st_ret")).setAsDecimal(taxa);
                    // In a run that does not register each item, one with retained ST still needs
                    // its 0200 row, so it is registered here with its rate. ProcessaST is computed
                    // again for the same product and keeps its value.
                    if (!registra && !m_vars.chkRotSt)
                        Gera_Codigo_Item_Merca(codMer, true, aliqSt, QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("T"), true);
                }
            }
            const QString cstPc = it("CST_PC").AsString();
            const int cstPcNum = vk::compras::cstPcDoItem(cstPc);
            // The leading zero changes no value; an empty situation is read as 0.
            f("cst_pis", inteiro(QStringLiteral("0") + cstPc));
            f("cst_cofins", inteiro(QStringLiteral("0") + cstPc));
            Decimal pis, cofins;
            if (cstPcComValor(cstPcNum, true)) {
                const Decimal ap = it("ALIQ_PIS").AsDecimal(), ac = it("ALIQ_COFINS").AsDecimal();
                // Both amounts are rounded for each item, and the header adds up the rounded
                // values, so it matches the sum of its lines.
                pis = porCento(subTot, ap);
                cofins = porCento(subTot, ac);
                f("aliq_pis", ap);
                f("aliq_cofins", ac);
                f("vl_bc_pis", subTot);
                f("vl_bc_cofins", subTot);
            }
            f("vl_pis", pis);
            f("vl_cofins", cofins);
            c170.Post();
            somaPis += pis;
            somaCofins += cofins;
        }
        // The header row has stayed open since before the items, and the totals go into it now.
        cab("vl_pis", somaPis);
        cab("vl_cofins", somaCofins);
        cab("vl_bc_icms", somaBase);
        cab("vl_icms", somaIcms);
        cab("vlr_fcp", somaFcp);
        // The goods value follows the items: the discount is what is left to the document total.
        if (totalItens != vlMerc) {
            vlMerc = totalItens;
            if (vlDesc > Decimal()) {
                // With a document total of 90.00, a discount of 10.00 and items adding up to
                // 95.00, the goods become 95.00 and the discount 5.00. With items of 85.00 the
                // discount would be -5.00, so the document becomes 85.00 and the discount zero.
                vlDesc = (vlMerc - vlDoc).round(2);
                if (vlDesc < Decimal()) {
                    vlDoc = vlMerc;
                    vlDesc = Decimal();
                }
            } else if (vlDoc != vlMerc) {
                // Without a discount nothing can explain the difference, so the document total
                // follows the items too.
                vlProdutos = totalItens;
                vlDoc = totalItens;
            }
        }
        cab("vl_merc", vlMerc);
        cab("vl_desc", vlDesc);
        cab("vl_doc", vlDoc);
        cab("vl_produtos", vlProdutos);
        c100.Post();
    }
    if (!registra) {
        nfceCanceladas();
        numerosInutilizados(65);
    }
}

void ColetaSped::nfceCanceladas()
{
    // A cancelled NFC-e keeps only its number, key and state in the emitter's table (its coupon
    // is gone): the ICMS/IPI file declares it cancelled (COD_SIT 02; 04 when its use was
    // denied), identity only.
    documentosSemValores(65, 6);
}

void ColetaSped::numerosInutilizados(int modelo)
{
    // A voided number is declared with its situation (COD_SIT 05), its identity without a key.
    documentosSemValores(modelo, 7);
}

// Adds an identity-only C100 row for each document of the model in the given emission status. They
// are chosen by the date they were sent, since DANFENFE is the only table read here, and by branch
// when CodFilial is above zero.
void ColetaSped::documentosSemValores(int modelo, int status)
{
    TdtmNFE& nfe = m_ctx.modNfe();
    nfe.dtmConectBanco(true);
    QString sql = QStringLiteral("SELECT NRO_NOTA, SERIE_NOTA, CHAVE_NFE, DATA_ENVIO, RESULTADO FROM DANFENFE "
                                 "WHERE MODELO_NF = :m AND STATUS_NFE = :s AND DATA_ENVIO BETWEEN :ini AND :fim");
    QVariantMap p{{QStringLiteral("m"), modelo}, {QStringLiteral("s"), status}, {QStringLiteral("ini"), m_vars.inicio},
                  {QStringLiteral("fim"), m_vars.fim}};
    if (m_vars.CodFilial > 0) {
        sql += QStringLiteral(" AND COD_FILIAL = :f");
        p.insert(QStringLiteral("f"), m_vars.CodFilial);
    }
    Query q(nfe.dtbNFE, sql + QStringLiteral(" ORDER BY DATA_ENVIO, NRO_NOTA"), p, &nfe.ibtNFE);
    for (q.Open(); !q.Eof(); q.Next()) {
        passo();
        ++m_vars.Controle;
        // The status and the stored result together decide the situation. A voided number (05) is
        // declared without a key, even when its row holds one.
        const QString codSit = vk::efd::codSitEfd(vk::efd::situacaoEletronica(status, q.FieldByName(QStringLiteral("RESULTADO")).AsInteger()));
        documentoCancelado(true, QString::number(modelo), q.FieldByName(QStringLiteral("SERIE_NOTA")).AsString().trimmed().toInt(),
                           codSit == QLatin1String("05") ? QString() : q.FieldByName(QStringLiteral("CHAVE_NFE")).AsString().trimmed(),
                           q.FieldByName(QStringLiteral("NRO_NOTA")).AsInteger(), q.FieldByName(QStringLiteral("DATA_ENVIO")).AsDate(), codSit);
    }
}

// Writes a C100 row with number, series, key, dates and situation, and leaves participant and
// amounts unset. The caller must have raised m_vars.Controle for it beforehand, as the row takes
// the current value.
void ColetaSped::documentoCancelado(bool saida, const QString& modelo, int serie, const QString& chave, int numero, const QDate& data,
                                    const QString& codSit)
{
    MemTable& c100 = m_escritor.registros.tblB_C100;
    c100.Append();
    const auto cab = [&](const char* nome, const QVariant& v) { c100.FieldByName(QLatin1String(nome)).setValue(v); };
    cab("cod_est", QStringLiteral("1"));
    cab("ind_oper", saida ? QStringLiteral("1") : QStringLiteral("0"));
    cab("operacao", saida ? QStringLiteral("Venda") : QStringLiteral("Ent.(Proprio)"));
    cab("control", m_vars.Controle);
    cab("ind_emit", QStringLiteral("0"));
    cab("cod_mod", modelo);
    cab("ser", QString::number(serie));
    cab("chv_nfe", chave);
    cab("cod_sit", codSit);
    cab("num_doc_not", numero);
    cab("dt_doc", data);
    cab("dt_e_s", data);
    c100.Post();
}

// Adds up the period's sales on 'MFD' coupons by product and inserts one row for each product into
// EFDPC491495, in the NF-e database. The grouping is done while reading, so it depends on the rows
// being ordered by product.
void ColetaSped::Dados_de_Cupom_Fiscal_Consolidado()
{
    auto q = principal(QStringLiteral(
        "SELECT i.COD_MER, i.SUB_TOT, p.PC_ECF, p.CFOP_ECF, m.COD_NAT_REC, p.ALIQ_PIS_V, p.ALIQ_COFINS_V "
        "FROM CUPOM_FISCAL c JOIN ITENSCUPOM i ON i.NRO_CUPOM = c.NRO_CUPOM AND i.NRO_CX = c.NRO_CX "
        "AND i.DATA_CUPOM = c.DATA_CUPOM "
        "LEFT JOIN MERCADORIAS m ON m.COD_RED = i.COD_MER LEFT JOIN TRIBUTOS_PC p ON p.COD_TRIB = m.COD_TRI_PC "
        "WHERE c.MODELO_ECF = 'MFD' AND c.DATA_CUPOM BETWEEN :ini AND :fim ORDER BY i.COD_MER"),
        {{QStringLiteral("ini"), m_vars.inicio}, {QStringLiteral("fim"), m_vars.fim}});
    TdtmNFE& nfe = m_ctx.modNfe();
    nfe.dtmConectBanco(true);
    while (!q->Eof()) {
        // The tax fields are taken from the first row of the product. They come from the product
        // and its rule, so they are the same on its other rows.
        const int codMer = q->FieldByName(QStringLiteral("COD_MER")).AsInteger();
        const QString pcEcf = q->FieldByName(QStringLiteral("PC_ECF")).AsString();
        const QString cfop = SoNumeros(q->FieldByName(QStringLiteral("CFOP_ECF")).AsString());
        const int natRec = q->FieldByName(QStringLiteral("COD_NAT_REC")).AsInteger();
        const Decimal ap = q->FieldByName(QStringLiteral("ALIQ_PIS_V")).AsDecimal();
        const Decimal ac = q->FieldByName(QStringLiteral("ALIQ_COFINS_V")).AsDecimal();
        Decimal total;
        // This loop moves the query to the first row of the next product, which is why the outer
        // loop has no Next of its own. The end is tested again before the field is read.
        while (!q->Eof() && q->FieldByName(QStringLiteral("COD_MER")).AsInteger() == codMer) {
            passo();
            total = (total + q->FieldByName(QStringLiteral("SUB_TOT")).AsDecimal()).round(2);
            q->Next();
        }
        const QString codItem = Gera_Codigo_Item_Merca(codMer, true, Decimal(), QStringLiteral("T"), QStringLiteral("F"),
                                                       QStringLiteral("F"), true)
                                    .section(QLatin1Char('^'), 0, 0);
        Query ins(nfe.dtbNFE,
                  QStringLiteral("INSERT INTO EFDPC491495 (COD_ITEM, CST_PC, CFOP, ALIQ_PIS, ALIQ_COFINS, COD_NAT_REC, "
                                 "VL_ITEM, VL_BC_PIS, VL_BC_COFINS, VL_PIS, VL_COFINS) "
                                 "VALUES (:i, :cst, :cfop, :ap, :ac, :nat, :t, :t, :t, :vp, :vc)"),
                  {{QStringLiteral("i"), codItem}, {QStringLiteral("cst"), inteiro(pcEcf.left(4))},
                   {QStringLiteral("cfop"), cfop.left(4)}, {QStringLiteral("ap"), ap}, {QStringLiteral("ac"), ac},
                   {QStringLiteral("nat"), natRec}, {QStringLiteral("t"), total},
                   {QStringLiteral("vp"), porCento(total, ap)}, {QStringLiteral("vc"), porCento(total, ac)}},
                  &nfe.ibtNFE);
        // One insert for each product, with the same total bound as item value and as both bases.
        // A total of 1000.00 at 1.65 and 7.60 gives 16.50 and 76.00.
        ins.ExecSQL();
    }
}

// Appends the C170 row with the values each kind of document shares and leaves it open: the caller
// goes on filling it and must post it. Call it right after Gera_Codigo_Item_Merca for the same
// item, since the revenue nature may come from what that call left behind.
void ColetaSped::abreItem(const QString& codUn, bool registra, int numDoc, const QString& ser)
{
    MemTable& c170 = m_escritor.registros.tblB_C170;
    const QString codItem = codUn.section(QLatin1Char('^'), 0, 0);
    const int natRec = natRecDoItem(codItem, registra);
    c170.Append();
    const auto f = [&](const char* nome, const QVariant& v) { c170.FieldByName(QLatin1String(nome)).setValue(v); };
    // Both marks start as false; a vehicle or lot found later sets them to true while the row is
    // still open.
    f("eVeiculo", false);
    f("eMed", false);
    f("cod_item", codItem);
    // Everything after the first "^" is taken, the counterpart of the code taken before it.
    f("unid", codUn.section(QLatin1Char('^'), 1));
    f("cod_nat_rec", natRec);
    f("control", m_vars.Controle);
    f("num_doc_not", numDoc);
    f("ser", ser);
}

int ColetaSped::natRecDoItem(const QString& codItem, bool registra)
{
    // Without its own 0200 row the item takes its product's revenue nature.
    if (!registra) return m_natRecProduto;
    MemTable& t0200 = m_escritor.registros.tblB_0200;
    t0200.setIndexFieldNames(QStringLiteral("cod_item"));
    // With registration the item has its 0200 row by now, so that row answers; an item without one
    // gets 0.
    return t0200.FindKey({codItem}) ? t0200.FieldByName(QStringLiteral("cod_nat_rec")).AsInteger() : 0;
}


// ---- Purchases ----

void ColetaSped::Dados_de_Nota_Fiscal_Compra()
{
    // For each purchase, the header is opened, the supplier registered and the items read one by
    // one; the sums and the document total go in at the end, because an item can still change
    // them. The amounts mostly come as the entry recorded them, while the CFOP and the CST may be
    // rewritten.
    RegistrosSped& r = m_escritor.registros;
    MemTable& c100 = r.tblB_C100;
    MemTable& c170 = r.tblB_C170;
    // The period is that of the entry date, but the notes are listed by issue date.
    auto q = doPeriodo(QStringLiteral("SELECT * FROM COMPRAS WHERE NRO_NOT > 0 AND ENTRADA_PEDIDO = 'F'"), QStringLiteral("DATA_ENT"),
                       QStringLiteral("DATA_EMI"));
    // Lots are written only when this setting and the run's own LoteCompra_Sped are both on.
    const bool lotes = ligado(configTexto("chkLoteCompra"));
    const Decimal aliqPisGeral = configValor("ALIQ_PIS"), aliqCofinsGeral = configValor("ALIQ_COFINS");
    MemTable& t0150 = r.tblB_0150;
    for (; !q->Eof(); q->Next()) {
        passo();
        ++m_vars.Controle;
        const auto n = [&](const char* nome) { return q->FieldByName(QLatin1String(nome)); };
        const int codFor = n("COD_FOR").AsInteger();
        const int nroNot = n("NRO_NOT").AsInteger();
        const QString serie = n("SERIE").AsString();
        c100.Append();
        const auto cab = [&](const char* nome, const QVariant& v) { c100.FieldByName(QLatin1String(nome)).setValue(v); };
        cab("cod_est", QStringLiteral("1"));
        cab("control", m_vars.Controle);
        cab("ind_oper", QStringLiteral("0"));
        cab("ind_emit", QStringLiteral("1"));
        const QString codPart = Gera_Codigo_Participante(codFor, QStringLiteral("F"));
        cab("cod_part", codPart);
        cab("operacao", QStringLiteral("Compra"));
        // TipoPessoa still describes the supplier here. The carrier registered further down
        // overwrites it.
        cab("tipo_Fis_Jur", TipoPessoa);
        t0150.setIndexFieldNames(QStringLiteral("cod_part;origem"));
        // The state is read back from the participant row and decides below whether the CFOP is
        // that of the same state. It is empty when the supplier has no row.
        const QString ufFornecedor = t0150.FindKey({codPart, QString()}) ? t0150.FieldByName(QStringLiteral("uf")).AsString() : QString();
        const QString chave = n("CHAVE_NFE").AsString().trimmed();
        // A purchase counts as electronic when it is marked so or when its key has at least 41
        // characters. A full 44-digit key is therefore enough without the mark.
        const bool eletronica = !(n("E_NFE").AsString() != QLatin1String("T") && chave.size() < 41);
        cab("cod_mod", eletronica ? QStringLiteral("55") : QStringLiteral("01"));
        cab("chv_nfe", eletronica ? chave : QString());
        cab("ser", serie);
        // Series 890 has its own situation, 08. Otherwise the stored number is written in two
        // digits, so 0 becomes "00".
        cab("cod_sit", serie == QLatin1String("890") ? QStringLiteral("08")
                                                     : QStringLiteral("%1").arg(n("SITUACAO_DOC").AsInteger(), 2, 10, QLatin1Char('0')));
        cab("num_doc_not", nroNot);
        const QDate emissao = n("DATA_EMI").AsDate(), entrada = n("DATA_ENT").AsDate();
        cab("dt_doc", emissao);
        // Of the two dates the later one is declared, so the entry does not come before the issue.
        cab("dt_e_s", std::max(emissao, entrada));
        // Not constant on purpose: an item whose CST is inverted takes its ST out of this total.
        Decimal vlDoc = n("VLR_TOT").AsDecimal();
        cab("ind_Pgto", n("TIPO_COMPRA").AsString() == QLatin1String("V") ? QStringLiteral("0") : QStringLiteral("1"));
        cab("vl_desc", n("VLR_DES").AsDecimal());
        cab("vl_merc", n("VLR_PRO").AsDecimal());
        cab("vl_produtos", n("VLR_PRO").AsDecimal());
        const Decimal frete = n("VLR_FRE").AsDecimal();
        cab("vl_frt", frete);
        cab("vl_seg", n("VLR_SEG").AsDecimal());
        cab("vl_out_da", n("VLR_OUT").AsDecimal());
        cab("vl_ipi", n("VLR_IPI").AsDecimal());
        cab("ind_frt", frete > Decimal() ? QStringLiteral("2") : QStringLiteral("1"));
        const QStringList transp{n("NOME_TRA").AsString(), n("END_TRA").AsString(), n("CID_TRA").AsString(),
                                 n("UF_TRA").AsString(),   n("CNPJ_TRA").AsString(), n("IE_TRA").AsString()};
        // The carrier goes only on paper notes, and only when all six of its fields are filled in.
        if (!eletronica && std::all_of(transp.begin(), transp.end(), [](const QString& t) { return !t.trimmed().isEmpty(); }))
            cab("cod_part_Tra", Gera_Codigo_Participante(0, QStringLiteral("T"), transp));
        const bool imobilizado = n("NOTA_IMOBIL").AsString() == QLatin1String("T");
        const int integrador = n("INTEGRADOR").AsInteger();
        const int codNatNota = n("COD_NAT").AsInteger();

        Decimal sBase, sIcms, sBaseSt, sIcmsSt, sPis, sCofins, sBaseRet, sRet;
        auto itens = principal(QStringLiteral("SELECT * FROM ITENSCOMPRA WHERE COD_FOR = :f AND NRO_NOT = :n AND INTEGRADOR = :i"),
                               {{QStringLiteral("f"), codFor}, {QStringLiteral("n"), nroNot}, {QStringLiteral("i"), integrador}});
        for (; !itens->Eof(); itens->Next()) {
            passo();
            const auto it = [&](const char* nome) { return itens->FieldByName(QLatin1String(nome)); };
            const int codMer = it("COD_MER").AsInteger();
            const QString codUn = Gera_Codigo_Item_Merca(codMer, true, Decimal(), QStringLiteral("F"), QStringLiteral("T"),
                                                         QStringLiteral("F"), true);
            const QString codItem = codUn.section(QLatin1Char('^'), 0, 0);
            const Produto* lido = leProduto(codMer);
            // Used for a product that does not exist. It lives as long as the reference to it, to
            // the end of this turn.
            const Produto vazio;
            const Produto& p = lido ? *lido : vazio;
            const Decimal subTot = it("SUB_TOT").AsDecimal();
            abreItem(codUn, true, nroNot, serie);
            const auto f = [&](const char* nome, const QVariant& v) { c170.FieldByName(QLatin1String(nome)).setValue(v); };
            const int nroItem = it("NRO_ITEM").AsInteger();
            f("num_item", nroItem);
            f("desc_compl", it("GRADE").AsString());
            f("qtd", it("QTD_TOTAL").AsDecimal());
            f("vl_item", subTot);
            f("vl_desc", Decimal());
            // Goods bought as fixed assets do not move the stock, so their indicator is 1.
            f("ind_mov", imobilizado ? QStringLiteral("1") : QStringLiteral("0"));
            QString cstIcms = it("CST_ITEM").AsString().trimmed();
            // The situation on the item comes first, and that of the product's rule fills the gap.
            if (cstIcms.isEmpty()) cstIcms = p.cst.left(3);
            // CFOP of an entry: 1 inside the company's state, 2 from another one (3 kept).
            QString cfop = SoNumeros(it("CFOP_ITEM").AsString());
            if (!cfop.isEmpty()) {
                // The stored CFOP may not fit where the supplier is. From another state, 1102
                // becomes 2102; from the company's own state, 2102 or 5102 becomes 1102.
                if (ufFornecedor != m_vars.UfEmpresa) {
                    if (cfop.at(0) == QLatin1Char('1')) cfop[0] = QLatin1Char('2');
                } else if (cfop.at(0) != QLatin1Char('1')) {
                    cfop[0] = QLatin1Char('1');
                }
            }
            // Without a CFOP on the item, the note's nature supplies both the nature code and the
            // CFOP. With one, the CFOP itself is registered in 0400 as the nature, with its own
            // digits as description.
            if (inteiro(cfop) < 1) {
                const Natureza* nat = leNatureza(codNatNota);
                f("cod_nat", Gera_Codigo_Natureza(codNatNota, QString(), true, QStringLiteral("T")));
                cfop = nat ? SoNumeros(nat->cfop) : QString();
            } else {
                f("cod_nat", Gera_Codigo_Natureza(inteiro(cfop), cfop, true, QStringLiteral("T")));
            }
            f("cfop", cfop.left(4));
            int cst = vk::compras::cstDoItem(cstIcms);
            const Decimal vlrIcms = it("VLR_ICMS").AsDecimal(), vlrIcmsSt = it("VLR_ICMS_ST").AsDecimal();
            const Decimal pIcms = it("P_ICMS").AsDecimal();
            // With this setting, goods bought with ST charged on the note are declared as already
            // taxed: CST 010 becomes 060 and an ST of 12.00 comes off the document total. As cst
            // becomes 60, the ST columns below stay unset for the item.
            if (m_vars.chkInverteCST && umDe(cst, {10, 30, 70, 201, 202, 203})) {
                cstIcms = cstIcms.left(1) + QStringLiteral("60");
                vlDoc -= vlrIcmsSt;
                cst = 60;
            }
            // Own ICMS credit: not for a Simples Nacional company nor on an ST purchase for resale.
            const bool credita = vk::efd::creditaIcmsProprio(m_escritor.parametros.CrtEmpresa, cfop);
            // Base, rate and amount are copied from the entry and not worked out again. An item
            // without an ICMS amount leaves the columns unset.
            if (credita && umDe(cst, {0, 20, 51, 90}) && vlrIcms > Decimal()) {
                f("vl_bc_icms", it("BC_ICMS").AsDecimal());
                f("aliq_icms", pIcms);
                f("vl_icms", vlrIcms);
                sBase = (sBase + it("BC_ICMS").AsDecimal()).round(2);
                sIcms = (sIcms + vlrIcms).round(2);
            } else if (credita && cst == 101 && pIcms > Decimal()) {
                // Under CSOSN 101 the credit is worked out from the item value and the rate on the
                // note: 200.00 at 2.5 % gives 5.00.
                const Decimal icms = porCento(subTot, pIcms);
                f("vl_bc_icms", subTot);
                f("aliq_icms", pIcms);
                f("vl_icms", icms);
                sBase = (sBase + subTot).round(2);
                sIcms = (sIcms + icms).round(2);
            }
            if (cobraSubstituicao(cst) && vlrIcmsSt > Decimal()) {
                f("vl_bc_icms_st", it("BC_ICMS_ST").AsDecimal());
                f("aliq_st", it("P_ICMS_ST").AsDecimal());
                f("vl_icms_st", vlrIcmsSt);
                sBaseSt = (sBaseSt + it("BC_ICMS_ST").AsDecimal()).round(2);
                sIcmsSt = (sIcmsSt + vlrIcmsSt).round(2);
            }
            const Decimal retido = it("VICMSSTRET").AsDecimal();
            // Here IcmsStInicio is required in any case, and chkRotSt only stands in for
            // ProcessaST. The item also needs an ST amount, either charged on this note or
            // retained before.
            if (m_vars.IcmsStInicio && (ProcessaST || m_vars.chkRotSt) && (vlrIcmsSt > Decimal() || retido > Decimal())) {
                // The first character, the origin, is kept, so 010 becomes 060. The variable cst
                // keeps its old value; only the text that is written changes.
                if (umDe(cst, {10, 30, 70, 90, 201, 202, 203, 500, 900})) cstIcms = cstIcms.left(1) + QStringLiteral("60");
                Decimal base, taxa, declarado;
                // ST retained earlier in the chain comes before ST charged on this note, and base,
                // rate and amount are taken from the same source.
                if (retido > Decimal()) {
                    base = it("VBCSTRET").AsDecimal();
                    taxa = it("PST").AsDecimal();
                    declarado = retido;
                } else {
                    base = it("BC_ICMS_ST").AsDecimal();
                    taxa = it("P_ICMS_ST").AsDecimal();
                    declarado = vlrIcmsSt;
                }
                // Without own ICMS the larger of the computed and the declared value.
                Decimal valor = vlrIcms.isZero() ? std::max(porCento(taxa, base), declarado) : declarado;
                // The own ICMS is added to the ST. With a base of 100.00, a rate of 18 and 15.00
                // declared, an item without own ICMS gives 18.00, the larger value; with an own
                // ICMS of 7.00 it gives 15.00 + 7.00 = 22.00.
                if (vlrIcms > Decimal()) valor = (valor + vlrIcms).round(2);
                f("vbc_st_ret", base);
                f("p_st_ret", taxa);
                f("vlr_st_ret", valor);
                sBaseRet += base;
                sRet += valor;
            }
            // Written only at this point because the two steps above may have changed the text.
            f("cst_icms", cstIcms);
            f("ind_apur", QStringLiteral("0"));
            f("cod_enq", p.enqIpi.left(3));
            // The situation of an entry without IPI; an IPI rate on the item replaces it just
            // below.
            f("cst_ipi", QStringLiteral("02"));
            const Decimal pIpi = it("P_IPI").AsDecimal();
            if (pIpi > Decimal()) {
                // The CFOP passed is the one already adjusted to the supplier's state, since it
                // decides between 00 and 49.
                f("cst_ipi", cstIpiTributado(p.cstIpiC, true, m_escritor.parametros.Ind_ativ, cfop));
                f("vl_bc_ipi", subTot);
                f("aliq_ipi", pIpi);
                f("vl_ipi", porCento(pIpi, subTot));
            }
            // PIS/COFINS: the item's own situation, or the note's nature at the general rates.
            const QString cstPcItem = it("TIPO_PC").AsString().left(2);
            Decimal pis, cofins;
            // A situation that reads as 0, whether blank or zero, sends the item to the nature of
            // the note. In both cases cstPcEntrada turns the number into the one used for entries.
            if (inteiro(cstPcItem) != 0) {
                f("cst_pis", vk::efd::cstPcEntrada(inteiro(cstPcItem)));
                f("cst_cofins", vk::efd::cstPcEntrada(inteiro(cstPcItem)));
                f("aliq_pis", it("ALIQ_PIS").AsDecimal());
                f("aliq_cofins", it("ALIQ_COFINS").AsDecimal());
                pis = it("VLR_PIS").AsDecimal();
                cofins = it("VLR_COFINS").AsDecimal();
            } else {
                const Natureza* nat = leNatureza(codNatNota);
                const int cstNat = vk::efd::cstPcEntrada(inteiro(cstDaNatureza(nat ? nat->tipoPc : QString())));
                f("cst_pis", cstNat);
                f("cst_cofins", cstNat);
                f("aliq_pis", aliqPisGeral);
                f("aliq_cofins", aliqCofinsGeral);
                pis = porCento(subTot, aliqPisGeral);
                cofins = porCento(subTot, aliqCofinsGeral);
            }
            // Situations 70 to 75 (no credit right, exempt, suspended, zero rate, no incidence,
            // ST) carry no base, rate nor amount.
            const int cstEntrada = c170.FieldByName(QStringLiteral("cst_pis")).AsInteger();
            // The situation is read back from the open row, so the test covers both ways of
            // finding it. It also clears amounts that the entry recorded.
            if (cstEntrada >= 70 && cstEntrada <= 75) {
                f("aliq_pis", Decimal());
                f("aliq_cofins", Decimal());
                pis = cofins = Decimal();
            } else {
                f("vl_bc_pis", subTot);
                f("vl_bc_cofins", subTot);
            }
            f("vl_pis", pis);
            f("vl_cofins", cofins);
            if (lotes && m_vars.LoteCompra_Sped) {
                auto lote = principal(QStringLiteral("SELECT NRO_LOTE, QTD_LOTE, DATA_FAB, DATA_VAL, TP_PROD FROM LOTES_COMPRA "
                                                     "WHERE NRO_NOTA = :n AND COD_FOR = :f AND INTEGRADORC = :i "
                                                     "AND TIPO_OPE = 'C' AND COD_MER = :m"),
                                      {{QStringLiteral("n"), nroNot}, {QStringLiteral("f"), codFor},
                                       {QStringLiteral("i"), integrador}, {QStringLiteral("m"), codMer}});
                const Decimal multi = it("MULTI").AsDecimal(), vlrUni = it("VLR_UNI").AsDecimal();
                // The cost of a single unit: a box bought at 120.00 with MULTI 12 gives 10.00. A
                // zero in either field gives a zero cost, which also avoids dividing by zero.
                const Decimal custo = multi.isZero() || vlrUni.isZero() ? Decimal() : vlrUni.divide(multi, 6);
                for (; !lote->Eof(); lote->Next()) {
                    f("eMed", true);
                    // Control number, note and item number tie the lot to its line. The value
                    // column takes the product's sale price, or the cost plus 40 % when there is
                    // none.
                    r.tblB_C170_Med.AppendRecord({lote->FieldByName(QStringLiteral("NRO_LOTE")).AsString(),
                                                  lote->FieldByName(QStringLiteral("QTD_LOTE")).AsDecimal(),
                                                  lote->FieldByName(QStringLiteral("DATA_FAB")).value(),
                                                  lote->FieldByName(QStringLiteral("DATA_VAL")).value(), QStringLiteral("0"),
                                                  lote->FieldByName(QStringLiteral("TP_PROD")).AsString(),
                                                  BuscaValordeVenda(custo, codMer), m_vars.Controle, nroNot, nroItem});
                }
            }
            c170.Post();
            sPis += pis;
            sCofins += cofins;
        }
        // Only now is the document total final, as items with an inverted CST have lowered it.
        cab("vl_doc", vlDoc);
        cab("vl_bc_icms", sBase);
        cab("vl_icms", sIcms);
        cab("vl_bc_imcs_st", sBaseSt);
        cab("vl_icms_st", sIcmsSt);
        cab("vl_pis", sPis);
        cab("vl_cofins", sCofins);
        cab("vbc_st_ret", sBaseRet);
        cab("vlr_st_ret", sRet);
        c100.Post();
    }
}


// ---- Sales and service notes ----

void ColetaSped::Dados_de_Nota_Fiscal_Formulario_NFE_Servico(const QString& modo, const QString& situacao, int serie,
                                                              int nota, bool registra)
{
    // Handles a whole period when nota is below 1, or a single note by series and number. The
    // headers come in order of sale number, and items and observations are read by queries that
    // advance with them. Service notes go to A100 through servico; the other kinds become C100 and
    // C170 rows, filled through itemNota. Situation "01" marks an out-of-period note and switches
    // off the checks on its emission state.
    RegistrosSped& r = m_escritor.registros;
    MemTable& c100 = r.tblB_C100;
    // The notes (of the period, or the one asked), and the same notes' keys for the set selects
    // of their items, observations and item markers.
    const auto notas = [&](const QString& colunas) {
        // Only "VENDAS", in upper or lower case, limits the period to exit notes; any other mode
        // also takes the shop's own entries.
        if (nota < 1)
            return periodo(QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM NOTA_FISCAL WHERE NRO_VEN > 0 AND NRO_NOTA > 0")
                               + (modo.toUpper() == QLatin1String("VENDAS") ? QStringLiteral(" AND TIPO_NOTA = 'S'") : QString()),
                           QStringLiteral("DATA_EMI"));
        // A single note is found without regard to period or company, which is what lets an
        // out-of-period one be read.
        return Selecao{QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM NOTA_FISCAL WHERE NRO_VEN > 0 AND SERIE_NFE = :s AND NRO_NOTA = :n"),
                       {{QStringLiteral("s"), serie}, {QStringLiteral("n"), nota}}};
    };
    const Selecao cabecalhos = notas(QStringLiteral("*"));
    std::unique_ptr<Query> q = principal(cabecalhos.sql + QStringLiteral(" ORDER BY NRO_VEN"), cabecalhos.params);
    int menor = 0, maior = 0;
    for (; !q->Eof(); q->Next()) {
        // Only kind 1 is an NF-e and has a state row, so the other kinds do not widen the range of
        // numbers.
        if (q->FieldByName(QStringLiteral("TIPO_IMP_NOTA")).AsString().trimmed() != QLatin1String("1")) continue;
        const int n = q->FieldByName(QStringLiteral("NRO_NOTA")).AsInteger();
        menor = menor == 0 ? n : std::min(menor, n);
        maior = std::max(maior, n);
    }
    // The walk above used up the rows; the notes themselves are written on a second pass.
    q->First();
    if (maior > 0) leEstados(55, menor, maior);
    // A null integrator is read as 0, as the note's own selects bind it.
    const Selecao vendas = notas(QStringLiteral("DISTINCT NRO_VEN, COALESCE(INTEGRADOR, 0) AS INTEGRADOR"));
    // The key is sale number and integrator. The third part is fixed at 0 because the reader's key
    // has three places.
    const auto porVenda = [](Query& l) {
        return LinhasPorDocumento::Chave{l.FieldByName(QStringLiteral("NRO_VEN")).AsInteger(),
                                         l.FieldByName(QStringLiteral("INTEGRADOR")).AsInteger(), 0};
    };
    // The headers are ordered by sale number alone, so two with the same number can come with
    // their integrators in the other order; the reader then uses the single-note select.
    // RDB$DB_KEY, Firebird's record position, settles the order of the items within a note.
    LinhasPorDocumento itens(
        principal(QStringLiteral("SELECT i.* FROM (") + vendas.sql
                      + QStringLiteral(") d JOIN ITENS_NOTA i ON i.NRO_VEN = d.NRO_VEN AND i.INTEGRADOR = d.INTEGRADOR "
                                       "ORDER BY i.NRO_VEN, i.INTEGRADOR, i.RDB$DB_KEY"),
                  vendas.params, true),
        porVenda, [&](const LinhasPorDocumento::Chave& k) {
            return principal(QStringLiteral("SELECT * FROM ITENS_NOTA WHERE NRO_VEN = :v AND INTEGRADOR = :i"),
                             {{QStringLiteral("v"), int(k[0])}, {QStringLiteral("i"), int(k[1])}});
        });
    const Selecao clientes = notas(QStringLiteral("DISTINCT NRO_VEN, COALESCE(COD_CLI, 0) AS COD_CLI"));
    // In this table NRO_NOTA holds the sale number, not the number of the note, as the join shows.
    // The customer is the second part of the key.
    LinhasPorDocumento observacoes(
        principal(QStringLiteral("SELECT o.* FROM (") + clientes.sql
                      + QStringLiteral(") d JOIN OBSCORPONOTA o ON o.NRO_NOTA = d.NRO_VEN AND o.COD_CLI = d.COD_CLI "
                                       "ORDER BY o.NRO_NOTA, o.COD_CLI, o.RDB$DB_KEY"),
                  clientes.params, true),
        [](Query& l) {
            return LinhasPorDocumento::Chave{l.FieldByName(QStringLiteral("NRO_NOTA")).AsInteger(),
                                             l.FieldByName(QStringLiteral("COD_CLI")).AsInteger(), 0};
        },
        [&](const LinhasPorDocumento::Chave& k) {
            return principal(QStringLiteral("SELECT * FROM OBSCORPONOTA WHERE NRO_NOTA = :v AND COD_CLI = :c"),
                             {{QStringLiteral("v"), int(k[0])}, {QStringLiteral("c"), int(k[1])}});
        });
    // The markers belong to the notes of one call. This method runs once for each out-of-period
    // note, so the earlier ones are dropped first.
    m_marcadores.clear();
    {
        QVariantMap p = vendas.params;
        p.insert(QStringLiteral("veic"), QStringLiteral("123 VKQ E VEICULO 123"));
        p.insert(QStringLiteral("lote"), QStringLiteral("123 VKQ [LOTES VENDA] 123"));
        auto adc = principal(QStringLiteral("SELECT a.NRO_VEN, a.INTEGRADOR, a.COD_MER, a.CONTROL, a.ADC_ITEM2, a.ADC_ITEM10 FROM (") + vendas.sql
                                 + QStringLiteral(") d JOIN INFO_ADC_ITEM a ON a.NRO_VEN = d.NRO_VEN AND a.INTEGRADOR = d.INTEGRADOR "
                                                  "WHERE a.ADC_ITEM10 IN (:veic, :lote) ORDER BY a.RDB$DB_KEY"),
                             p);
        for (; !adc->Eof(); adc->Next()) {
            const auto c = [&](const char* nome) { return adc->FieldByName(QLatin1String(nome)); };
            // A row without a product or without a control number cannot be matched to an item.
            if (c("COD_MER").IsNull() || c("CONTROL").IsNull()) continue;
            // An item may have several markers; they are kept together, in the order they were
            // recorded.
            m_marcadores[{c("NRO_VEN").AsInteger(), c("INTEGRADOR").AsInteger(), c("COD_MER").AsInteger(), c("CONTROL").AsInteger()}]
                .emplace_back(c("ADC_ITEM2").AsString(), c("ADC_ITEM10").AsString());
        }
    }
    const Decimal aliqPisGeral = configValor("ALIQ_PIS"), aliqCofinsGeral = configValor("ALIQ_COFINS");
    for (; !q->Eof(); q->Next()) {
        passo();
        // Tells Dados_NFE_Extemparneo that the note exists, even when it is of a kind that is
        // skipped below.
        NotaEncontrada = 1;
        const auto n = [&](const char* nome) { return q->FieldByName(QLatin1String(nome)); };
        const QString tipoImp = n("TIPO_IMP_NOTA").AsString().trimmed();
        const int nroVen = n("NRO_VEN").AsInteger(), integrador = n("INTEGRADOR").AsInteger();
        const int nroNota = n("NRO_NOTA").AsInteger(), codCli = n("COD_CLI").AsInteger();
        const QString tipoNota = n("TIPO_NOTA").AsString();
        const QString titulo = n("NROTITULO").AsString().trimmed().toUpper();
        if (tipoImp == QLatin1String("3")) {
            // The shared readers are passed on because a service note takes its turn in the same
            // order of sale numbers. m_vars.Controle is not raised for it.
            servico(*q, registra, aliqPisGeral, aliqCofinsGeral, itens, observacoes);
            continue;
        }
        if (tipoImp != QLatin1String("1") && tipoImp != QLatin1String("2") && tipoImp != QLatin1String("4")) continue;
        ++m_vars.Controle;
        const bool nfe = tipoImp == QLatin1String("1");
        int serieNfe = n("SERIE_NFE").AsInteger();
        if (nfe) {
            // The declared series may differ from the one on the note. It is asked once for each
            // note type, company and series and then remembered, and only a positive answer
            // replaces the original. Without the functions object the note keeps its series.
            if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso()) {
                const std::tuple<QString, int, int> chave{tipoNota, n("COD_EMP").AsInteger(), serieNfe};
                auto lida = m_seriesNfe.find(chave);
                if (lida == m_seriesNfe.end())
                    lida = m_seriesNfe.emplace(chave, f->Load_Numero_NF(QStringLiteral("SerieNfe"), tipoNota, std::get<1>(chave), serieNfe)).first;
                if (lida->second > 0) serieNfe = lida->second;
            }
            const int estado = inteiro(BuscaChaveNfe(nroNota, serieNfe, QStringLiteral("Status_nfe"), 55, m_vars.CodFilial));
            const vk::efd::SituacaoEletronica se = vk::efd::situacaoEletronica(
                estado, inteiro(BuscaChaveNfe(nroNota, serieNfe, QStringLiteral("resultado"), 55, m_vars.CodFilial)));
            // A cancelled or denied NF-e of the shop's own: the ICMS/IPI file declares it (situation
            // 02 or 04, identity only); the contributions file leaves it out.
            if (se == vk::efd::SituacaoEletronica::Cancelado || se == vk::efd::SituacaoEletronica::Denegado) {
                // documentoCancelado uses the control number raised just above. An out-of-period
                // note does not stop here and is written in full.
                if (situacao != QLatin1String("01") && !registra)
                    documentoCancelado(tipoNota != QLatin1String("E"), QStringLiteral("55"), serieNfe,
                                       BuscaChaveNfe(nroNota, serieNfe, QStringLiteral("chave_nfe"), 55, m_vars.CodFilial), nroNota,
                                       n("DATA_EMI").AsDate(), vk::efd::codSitEfd(se));
                if (situacao != QLatin1String("01")) continue;
            }
            // As with the NFC-e, only states 2 to 5 are declared, and a note without a state row
            // counts as 0.
            if (situacao != QLatin1String("01") && (estado < 2 || estado > 5)) continue;
        }
        c100.Append();
        const auto cab = [&](const char* nome, const QVariant& v) { c100.FieldByName(QLatin1String(nome)).setValue(v); };
        cab("cod_est", QStringLiteral("1"));
        if (tipoNota != QLatin1String("E")) {
            cab("ind_oper", QStringLiteral("1"));
            cab("operacao", QStringLiteral("Venda"));
            cab("tipo_emisao", n("IND_FINAL").AsString());
        } else {
            cab("ind_oper", QStringLiteral("0"));
            cab("operacao", QStringLiteral("Ent.(Proprio)"));
        }
        cab("control", m_vars.Controle);
        cab("ind_emit", QStringLiteral("0"));
        cab("cod_part", Gera_Codigo_Participante(codCli, QStringLiteral("C")));
        // Read straight after the participant call; a carrier registered further down changes it.
        cab("tipo_Fis_Jur", TipoPessoa);
        const QString ser = nfe ? QString::number(serieNfe) : QString();
        cab("cod_mod", nfe ? QStringLiteral("55") : QStringLiteral("01"));
        cab("ser", ser);
        if (nfe) cab("chv_nfe", BuscaChaveNfe(nroNota, serieNfe, QStringLiteral("chave_nfe"), 55, m_vars.CodFilial));
        cab("cod_sit", situacao);
        cab("num_doc_not", nroNota);
        cab("dt_doc", n("DATA_EMI").value());
        cab("dt_e_s", n("DATA_SAI").value());
        cab("vl_produtos", n("VLR_PRO").AsDecimal());
        cab("vl_doc", n("VLR_TOTAL").AsDecimal());
        cab("aliq_icms_not", n("ALIQ_ICMS").AsDecimal());
        cab("vl_desc", n("VLR_DES").AsDecimal());
        cab("vl_merc", n("VLR_PRO").AsDecimal());
        cab("vl_frt", n("VLR_FRE").AsDecimal());
        cab("vl_seg", n("VLR_SEG").AsDecimal());
        cab("vl_out_da", n("VLR_OUT").AsDecimal());
        // Here the ICMS totals come from the note's header and are not summed from the items,
        // unlike in NFC-e and purchases.
        cab("vl_bc_icms", n("BASE_ICMS").AsDecimal());
        cab("vl_icms", n("VLR_ICMS").AsDecimal());
        // A Simples Nacional company neither debits nor credits own ICMS (its ST stays).
        if (!vk::efd::debitaIcmsProprio(m_escritor.parametros.CrtEmpresa)) {
            cab("vl_bc_icms", Decimal());
            cab("vl_icms", Decimal());
        }
        cab("vl_bc_imcs_st", n("BASE_ICMS_S").AsDecimal());
        cab("vl_icms_st", n("VLR_ICMS_S").AsDecimal());
        cab("vl_ipi", n("VLR_IPI").AsDecimal());
        cab("ind_Pgto", titulo == QLatin1String("VENDA A VISTA") ? QStringLiteral("0")
                        : titulo == QLatin1String("VENDA A PRAZO") ? QStringLiteral("1") : QStringLiteral("2"));
        // Only a sale on credit has instalments to list. They take the declared series, so this
        // waits until ser is settled.
        if (titulo == QLatin1String("VENDA A PRAZO")) parcelas(nroVen, codCli, nroNota, ser);
        vk::efd::RateioNota rateio;
        // The shares of freight, insurance and other costs are kept in rateio. This first call has
        // to come before the items and after the header has its amounts; itemNota then takes the
        // share of each item.
        if (m_vars.BC_PC_adcFrete) vk::efd::Rateio_de_frete(rateio, QStringLiteral("ACUMULA"), c100, r.tblB_C170, false);

        // Starts from zero for each note and is filled by itemNota, then written to the header
        // after the loop.
        SomasNota somas;
        for (itens.documento({nroVen, integrador, 0}); !itens.fim(); itens.proxima()) {
            passo();
            itemNota(*q, itens.linha(), ser, registra, rateio, somas, aliqPisGeral, aliqCofinsGeral);
        }
        cab("vl_pis", somas.pis);
        cab("vl_cofins", somas.cofins);
        cab("vl_bc_iss", somas.baseIss);
        cab("vl_iss", somas.iss);
        cab("vbc_st_ret", somas.baseRet);
        cab("vlr_st_ret", somas.ret);
        cab("vlr_fcp", somas.fcp);
        cab("vl_icms_uf_dest", somas.difal);
        cab("vl_fcp_uf_dest", somas.fcpDestino);
        // Observations and transport: the first row of the note's.
        observacoes.documento({nroVen, codCli, 0});
        // Points into the reader, so it is good only until the reader moves to another note.
        Query* obs = observacoes.fim() ? nullptr : &observacoes.linha();
        QString indFrt = QStringLiteral("9");
        if (obs) {
            observacao(*obs, nroNota);
            const QString frete = obs->FieldByName(QStringLiteral("FRE_CTA")).AsString().trimmed();
            // The stored freight account is translated: 1 stays 1, 2 stays 2, 3 becomes 0, and
            // anything else, or no observation at all, becomes 9.
            indFrt = frete == QLatin1String("1") ? QStringLiteral("1") : frete == QLatin1String("2") ? QStringLiteral("2")
                   : frete == QLatin1String("3") ? QStringLiteral("0") : QStringLiteral("9");
            // The carrier is given only for the notes that are not electronic.
            if (!nfe) {
                const auto o = [&](const char* c) { return obs->FieldByName(QLatin1String(c)).AsString(); };
                cab("cod_part_Tra", Gera_Codigo_Participante(0, QStringLiteral("T"),
                                                             {o("NOM_TRA"), o("END_TRA"), o("CID_TRA"), o("UF_TRA"),
                                                              o("CNPJ_CPF_TRA"), o("IE_TRA")}));
            }
            cab("veic_id", obs->FieldByName(QStringLiteral("PLA_VEI")).AsString());
            cab("qtd_vol", obs->FieldByName(QStringLiteral("QUANTIDADE")).AsDecimal());
            cab("peso_brt", obs->FieldByName(QStringLiteral("PESO_BRUTO")).AsDecimal());
            cab("peso_liq", obs->FieldByName(QStringLiteral("PESO_LIQUIDO")).AsDecimal());
            cab("uf_id", obs->FieldByName(QStringLiteral("UF_VEI")).AsString());
        }
        cab("ind_frt", indFrt);
        c100.Post();
    }
    // Voided numbers belong to the period, so they are added only by a whole-period run and not
    // for each single note.
    if (!registra && nota < 1) numerosInutilizados(55);
}

void ColetaSped::observacao(vk::db::Query& obs, int nroNota)
{
    QStringList partes;
    for (const char* h : {"HIST7", "HIST8", "HIST9", "HIST10", "HIST11", "HIST1", "HIST2", "HIST3", "HIST4", "HIST5", "HIST6"})
        partes << obs.FieldByName(QLatin1String(h)).AsString();
    const QString texto = partes.join(QLatin1Char(' ')).trimmed();
    if (!texto.isEmpty()) m_escritor.registros.tblB_0450.AppendRecord({QString::number(nroNota), texto});
}

// Lists the instalments of a note from both the open and the received titles, since an instalment
// may have been paid by the time the file is made. UNION ALL is needed because UNION would merge
// two instalments with equal values. The sale is matched by its number and customer, with till 0
// and type 'NF'.
void ColetaSped::parcelas(int nroVen, int codCli, int nroNota, const QString& ser)
{
    TdtmReceber& rec = m_ctx.modReceber();
    rec.dtmConectBanco(true);
    Query q(rec.dtbReceber,
            QStringLiteral("SELECT NRO_TIT, TOT_PAR, VLR_TIT, NRO_PAR, DATA_VEN, VLR_PAR, COD_BARRAS FROM CONTASARECEBER "
                           "WHERE NUMERO_OP = :v AND COD_CLI = :c AND NUMERO_CX = 0 AND TIPO_OP = 'NF' "
                           "UNION ALL SELECT NRO_TIT, TOT_PAR, VLR_TIT, NRO_PAR, DATA_VEN, VLR_PAR, COD_BARRAS FROM CONTASRECEBIDAS "
                           "WHERE NUMERO_OP = :v AND COD_CLI = :c AND NUMERO_CX = 0 AND TIPO_OP = 'NF'"),
            {{QStringLiteral("v"), nroVen}, {QStringLiteral("c"), codCli}}, &rec.ibtReceber);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        // A title without a slip key (none written) is another kind of title.
        const vk::db::Field barras = q.FieldByName(QStringLiteral("COD_BARRAS"));
        bool boleto = false;
        // A title counts as a bank slip only if its key is really found in BOLETOS. It is then
        // written as kind 00, and otherwise as 03.
        if (!barras.IsNull() && barras.AsInt64() != 0) {
            Query b(rec.dtbReceber, QStringLiteral("SELECT 1 FROM BOLETOS WHERE CHAVEBOLETO = :k"), {{QStringLiteral("k"), barras.AsInt64()}},
                    &rec.ibtReceber);
            b.Open();
            boleto = !b.Eof();
        }
        m_escritor.registros.tblB_C100_Fatura.AppendRecord(
            {nroNota, ser, boleto ? QStringLiteral("00") : QStringLiteral("03"), q.FieldByName(QStringLiteral("NRO_TIT")).AsString(),
             q.FieldByName(QStringLiteral("TOT_PAR")).AsInteger(), q.FieldByName(QStringLiteral("VLR_TIT")).AsDecimal(),
             q.FieldByName(QStringLiteral("NRO_PAR")).AsInteger(), q.FieldByName(QStringLiteral("DATA_VEN")).value(),
             q.FieldByName(QStringLiteral("VLR_PAR")).AsDecimal()});
    }
}

// Chooses the item's own nature, or the note's when the item has none, and answers its code. The
// PIS/COFINS text comes back through tipoPc and is empty for an unknown nature, while the code is
// answered all the same.
int ColetaSped::naturezaDoItem(int codCfopItem, int codNatNota, QString& tipoPc)
{
    const int cod = codCfopItem < 1 ? codNatNota : codCfopItem;
    const Natureza* nat = leNatureza(cod);
    tipoPc = nat ? nat->tipoPc : QString();
    return cod;
}

// Writes one C170 line of a note and adds its amounts to somas. The order matters in places: the
// item code comes first because other values depend on what it leaves behind, and the markers come
// just before the Post because they write into the open row. ICMS, ST and IPI are taken as the
// note stored them, while ISS and PIS/COFINS are worked out here.
void ColetaSped::itemNota(vk::db::Query& nota, vk::db::Query& item, const QString& ser, bool registra,
                          vk::efd::RateioNota& rateio, SomasNota& somas, const Decimal& aliqPis, const Decimal& aliqCofins)
{
    RegistrosSped& r = m_escritor.registros;
    MemTable& c170 = r.tblB_C170;
    const auto it = [&](const char* nome) { return item.FieldByName(QLatin1String(nome)); };
    const int codMer = it("COD_MER").AsInteger();
    const QString codUn = Gera_Codigo_Item_Merca(codMer, true, Decimal(), QStringLiteral("F"), QStringLiteral("F"),
                                                 QStringLiteral("T"), registra);
    const QString codItem = codUn.section(QLatin1Char('^'), 0, 0);
    // Copied at once, since the member changes with the next product asked for.
    const int processaSt = ProcessaST;
    const Produto* lido = leProduto(codMer);
    const bool achou = lido != nullptr;
    // Lets a line whose product does not exist go through the same steps with empty texts and
    // zeros.
    const Produto vazio;
    const Produto& p = achou ? *lido : vazio;
    const Decimal subTot = it("SUB_TOT").AsDecimal(), vlrDesc = it("VLR_DESC").AsDecimal();
    const QString tipoNota = nota.FieldByName(QStringLiteral("TIPO_NOTA")).AsString();
    abreItem(codUn, registra, nota.FieldByName(QStringLiteral("NRO_NOTA")).AsInteger(), ser);
    const auto f = [&](const char* nome, const QVariant& v) { c170.FieldByName(QLatin1String(nome)).setValue(v); };
    // A service sold on a goods note pays ISS, with the rate kept in the product's ICMS field:
    // 200.00 at 5 gives 10.00.
    if (achou && p.servico) {
        const Decimal iss = porCento(p.icmsV, subTot);
        f("vl_bc_iss", subTot);
        f("aliq_iss", p.icmsV);
        f("vl_iss", iss);
        somas.baseIss = (somas.baseIss + subTot).round(2);
        somas.iss = (somas.iss + iss).round(2);
    }
    f("num_item", it("NRO_ITEM").AsInteger());
    f("desc_compl", it("LINHA_LIVRE1").AsString());
    f("qtd", it("QTD_TOTAL").AsDecimal());
    f("vl_item", subTot + vlrDesc); // before the discount
    // SUB_TOT is already net of the discount: with 90.00 and a discount of 10.00 the line shows
    // 100.00 and 10.00.
    f("vl_desc", vlrDesc);
    f("ind_mov", nota.FieldByName(QStringLiteral("GRAVA_ESTOQUE")).AsString() == QLatin1String("T") ? QStringLiteral("0")
                                                                                                   : QStringLiteral("1"));
    QString cstIcms = it("CST_ITEM").AsString();
    f("cst_icms", cstIcms);
    f("cfop", SoNumeros(it("CFOP_ITEM").AsString()).left(4));
    QString tipoPc;
    const int codNat = naturezaDoItem(it("COD_CFOP_ITEM").AsInteger(), nota.FieldByName(QStringLiteral("COD_NAT")).AsInteger(), tipoPc);
    f("cod_nat", Gera_Codigo_Natureza(codNat, QString(), registra, QStringLiteral("F")));
    const Decimal vlrFcp = it("VLR_FCP").AsDecimal();
    if (vlrFcp > Decimal()) {
        f("vvlr_fcp", vlrFcp);
        f("p_fcp", it("ALIQ_FCP").AsDecimal());
        somas.fcp = (somas.fcp + vlrFcp).round(2);
    }
    const int cst = vk::compras::cstDoItem(cstIcms);
    // The destination state's ICMS and poverty fund of an interstate sale to a final consumer
    // who is no contributor (EC 87/2015), as the invoice computed them from its stored rates: the
    // item's ICMS base at the difference between the destination's and the interstate rate, and
    // at the fund's rate. None for a Simples Nacional company (its invoice carries zeros).
    {
        const Decimal inter = it("ICMS_INTER").AsDecimal(), destino = it("ICMS_UF_DEST").AsDecimal();
        if ((inter > Decimal() || destino > Decimal()) && vk::efd::debitaIcmsProprio(m_escritor.parametros.CrtEmpresa)) {
            const Decimal base = it("BASE_ICMS").AsDecimal();
            // A destination rate below the interstate one gives no difference, not a negative
            // amount.
            const Decimal diferenca = destino > inter ? destino - inter : Decimal();
            // With a base of 1000.00, rates of 12 and 18 and a fund rate of 2, the note adds 60.00
            // of ICMS for the destination and 20.00 for the fund.
            somas.difal = (somas.difal + porCento(base, diferenca)).round(2);
            somas.fcpDestino = (somas.fcpDestino + porCento(base, it("ALIQ_FCP").AsDecimal())).round(2);
        }
    }
    // Own ICMS: an exit debits it and an own entry (a return) credits it, never for a Simples
    // Nacional company nor on an ST entry for resale.
    const int crt = m_escritor.parametros.CrtEmpresa;
    const bool icmsProprio = tipoNota != QLatin1String("E") ? vk::efd::debitaIcmsProprio(crt)
                                                           : vk::efd::creditaIcmsProprio(crt, it("CFOP_ITEM").AsString());
    if (icmsProprio && umDe(cst, {0, 10, 20, 51, 90}) && it("VLR_ICMS").AsDecimal() > Decimal()) {
        f("vl_bc_icms", it("BASE_ICMS").AsDecimal());
        f("aliq_icms", it("P_ICMS").AsDecimal());
        f("vl_icms", it("VLR_ICMS").AsDecimal());
    }
    const Decimal vlrIcmsSt = it("VLR_ICMS_ST").AsDecimal();
    // Independent of the company's tax regime, unlike the own ICMS above: the ST charged on the
    // note is declared in any case.
    if (cobraSubstituicao(cst) && vlrIcmsSt > Decimal()) {
        f("vl_bc_icms_st", it("BASE_ICMS_ST").AsDecimal());
        f("aliq_st", it("P_ICMS_ST").AsDecimal());
        f("vl_icms_st", vlrIcmsSt);
    }
    // Follows the same rule as the NFC-e: chkRotSt lets the item through, or else ProcessaST and
    // IcmsStInicio must both be set. CSOSN 500 counts here beside CST 60.
    if ((cst == 60 || cst == 500) && (processaSt || m_vars.chkRotSt) && (m_vars.IcmsStInicio || m_vars.chkRotSt)) {
        Decimal baseRet, valorRet, taxa;
        // Amounts stored on the item come first; the estimate from the product is made only
        // without them.
        if (vlrIcmsSt > Decimal()) {
            baseRet = it("BASE_ICMS_ST").AsDecimal();
            taxa = it("P_ICMS_ST").AsDecimal();
            valorRet = vlrIcmsSt;
        } else {
            // The product's own rule: its ST rate, else its ICMS rate, else 18 %.
            taxa = p.icmsSt > Decimal() ? p.icmsSt : p.icmsV > Decimal() ? p.icmsV : Decimal::fromUnits(18, 0);
            // The unit value is the product's retained base, else its purchase price, else the
            // price on this line, taking the first that is positive.
            Decimal unitario = p.baseStRet > Decimal() ? p.baseStRet : p.vlrCom > Decimal() ? p.vlrCom : it("VLR_UNI").AsDecimal();
            const Decimal qtd = it("QTD_TOTAL").AsDecimal();
            // Except for "Consumo", the base is the quantity at that unit value: 3 at 10.50 with
            // 18 % gives a base of 31.50 and an amount of 5.67, worked out before any rounding.
            // For "Consumo" the line's own value is the base.
            if (nota.FieldByName(QStringLiteral("IND_FINAL")).AsString() != QLatin1String("Consumo")) {
                baseRet = qtd.multiply(unitario, 2);
                valorRet = (qtd * unitario * taxa).divide(kCem, 2);
            } else {
                baseRet = subTot;
                valorRet = porCento(subTot, taxa);
            }
        }
        // In a run that does not register each item, one with retained ST gets its 0200 row here,
        // with the rate just found.
        if (!registra && !m_vars.chkRotSt)
            Gera_Codigo_Item_Merca(codMer, true, taxa, QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("T"), true);
        f("vbc_st_ret", baseRet);
        f("p_st_ret", taxa);
        f("vlr_st_ret", valorRet);
        somas.baseRet += baseRet;
        somas.ret += valorRet;
    }
    f("ind_apur", QStringLiteral("0"));
    f("cod_enq", p.enqIpi.left(3));
    // The situations for a line without IPI, 52 for an exit and 02 for an entry; the next step
    // replaces them when there is a rate.
    f("cst_ipi", tipoNota != QLatin1String("E") ? QStringLiteral("52") : QStringLiteral("02"));
    if (it("P_IPI").AsDecimal() > Decimal()) {
        // An exit takes the product's CST_IPI, an entry its CST_IPI_C, and only the entry needs
        // the CFOP, to decide on the credit.
        f("cst_ipi", tipoNota != QLatin1String("E") ? cstIpiTributado(p.cstIpi, false, m_escritor.parametros.Ind_ativ) : cstIpiTributado(p.cstIpiC, true, m_escritor.parametros.Ind_ativ, it("CFOP_ITEM").AsString()));
        f("vl_bc_ipi", subTot);
        f("aliq_ipi", it("P_IPI").AsDecimal());
        f("vl_ipi", it("VLR_IPI").AsDecimal());
    }
    // PIS/COFINS by the nature's situation; an own entry (a return) in its entry situation.
    QString cstPc = cstDaNatureza(tipoPc);
    // Applies only to an entry whose nature names a situation; without one the text stays as it
    // is.
    if (tipoNota == QLatin1String("E") && inteiro(cstPc) > 0) {
        // The return of a sale taxed at the non-cumulative rate gives back as a credit (50) what
        // the sale paid; any other return has no credit right.
        const int saida = inteiro(cstPc);
        // All the conditions must hold: Tipo_de_Saida 2, a sale situation of 1 to 3 and a PIS rate
        // of 1.65, which is 165 after the multiplication by 100. The situation is then 50.
        const bool credita = m_escritor.parametros.Tipo_de_Saida == 2 && saida >= 1 && saida <= 3
                             && ArredondaCasas(2, aliqPis * 100) == Decimal(165);
        cstPc = PreencheZeros(credita ? 50 : vk::efd::cstPcEntrada(saida), 2);
    }
    const int cstPcNum = vk::compras::cstPcDoItem(cstPc);
    f("cst_pis", inteiro(cstPc));
    f("cst_cofins", inteiro(cstPc));
    Decimal base = it("BASE_PC").AsDecimal() > Decimal() ? it("BASE_PC").AsDecimal() : subTot;
    if (m_vars.BC_PC_adcFrete) {
        // Works on the item row that is still open and leaves this item's shares in rateio. It
        // relies on the "ACUMULA" call made for the note before its items.
        vk::efd::Rateio_de_frete(rateio, QStringLiteral("PC_CALCULA"), r.tblB_C100, c170, false);
        // An item with a base of 100.00 and shares of 5.00, 1.00 and 0.00 is taxed on 106.00.
        base += rateio.FreteItem + rateio.SeguroItem + rateio.OutrasItem;
    }
    Decimal pis, cofins;
    if (cstPcComValor(cstPcNum, false)) {
        f("aliq_pis", aliqPis);
        f("aliq_cofins", aliqCofins);
        f("vl_bc_pis", base);
        f("vl_bc_cofins", base);
        pis = porCento(base, aliqPis);
        cofins = porCento(base, aliqCofins);
    } else if (cstPcNum == 6) {
        f("vl_bc_pis", base);
        f("vl_bc_cofins", base);
    }
    f("vl_pis", pis);
    f("vl_cofins", cofins);
    // Has to come before the Post, while the row can still take the vehicle and lot columns.
    marcadores(nota, item);
    c170.Post();
    somas.pis += pis;
    somas.cofins += cofins;
}

// Completes the open item row from the markers loaded for the run: vehicle data, or the lots of
// the goods. An item without markers, the usual case, returns at once and costs no select.
void ColetaSped::marcadores(vk::db::Query& nota, vk::db::Query& item)
{
    MemTable& c170 = m_escritor.registros.tblB_C170;
    const auto lidos = m_marcadores.find({nota.FieldByName(QStringLiteral("NRO_VEN")).AsInteger(),
                                          nota.FieldByName(QStringLiteral("INTEGRADOR")).AsInteger(),
                                          item.FieldByName(QStringLiteral("COD_MER")).AsInteger(),
                                          item.FieldByName(QStringLiteral("CONTROL")).AsInteger()});
    if (lidos == m_marcadores.end()) return;
    // The first text of a marker holds its data and the second tells its kind. The load keeps only
    // two kinds, so a marker that is not a vehicle is a lot.
    for (const auto& [adc2, adc10] : lidos->second) {
        if (adc10 == QLatin1String("123 VKQ E VEICULO 123")) {
            const QStringList partes = adc2.split(QLatin1Char('^'));
            // The data is split at "^": the operation type first, the chassis second. value()
            // gives an empty text for a part that is not there.
            const QString tipo = partes.value(0).trimmed();
            c170.FieldByName(QStringLiteral("eVeiculo")).setValue(true);
            c170.FieldByName(QStringLiteral("ind_vei_oper"))
                .setAsString(tipo == QLatin1String("1") ? QStringLiteral("0") : tipo == QLatin1String("2") ? QStringLiteral("1")
                             : tipo == QLatin1String("3") ? QStringLiteral("2") : tipo == QLatin1String("0") ? QStringLiteral("9") : tipo);
            c170.FieldByName(QStringLiteral("chassi_vei")).setAsString(partes.value(1));
        } else if (m_vars.LoteCompra_Sped) {
            // Set by the marker itself, whether or not the select below finds a lot.
            c170.FieldByName(QStringLiteral("eMed")).setValue(true);
            // For sales (TIPO_OPE 'V') the NRO_NOTA column of the lots holds the sale number,
            // whereas for purchases it holds the number of the note.
            auto lote = principal(QStringLiteral("SELECT NRO_LOTE, QTD_LOTE, DATA_FAB, DATA_VAL, TP_PROD, NRO_ITEM FROM LOTES_COMPRA "
                                                 "WHERE NRO_NOTA = :v AND INTEGRADORC = :i AND COD_MER = :m AND NRO_ITEM = :n "
                                                 "AND TIPO_OPE = 'V'"),
                                  {{QStringLiteral("v"), nota.FieldByName(QStringLiteral("NRO_VEN")).AsInteger()},
                                   {QStringLiteral("i"), nota.FieldByName(QStringLiteral("INTEGRADOR")).AsInteger()},
                                   {QStringLiteral("m"), item.FieldByName(QStringLiteral("COD_MER")).AsInteger()},
                                   {QStringLiteral("n"), item.FieldByName(QStringLiteral("NRO_ITEM")).AsInteger()}});
            // The value column takes the price on the line, rounded to 2 places, where a purchase
            // uses the product's sale price.
            for (; !lote->Eof(); lote->Next())
                m_escritor.registros.tblB_C170_Med.AppendRecord(
                    {lote->FieldByName(QStringLiteral("NRO_LOTE")).AsString(), lote->FieldByName(QStringLiteral("QTD_LOTE")).AsDecimal(),
                     lote->FieldByName(QStringLiteral("DATA_FAB")).value(), lote->FieldByName(QStringLiteral("DATA_VAL")).value(),
                     QStringLiteral("0"), lote->FieldByName(QStringLiteral("TP_PROD")).AsString(),
                     item.FieldByName(QStringLiteral("VLR_UNI")).AsDecimal().round(2), m_vars.Controle,
                     nota.FieldByName(QStringLiteral("NRO_NOTA")).AsInteger(), lote->FieldByName(QStringLiteral("NRO_ITEM")).AsInteger()});
        }
    }
}

// Writes a service note as one A100 row with its A170 lines, the counterpart of the C100 and C170
// of the goods. PIS and COFINS are worked out for each line at the rates passed in, and their sums
// complete the header before it is posted.
void ColetaSped::servico(vk::db::Query& nota, bool registra, const Decimal& aliqPis, const Decimal& aliqCofins,
                         LinhasPorDocumento& itens, LinhasPorDocumento& observacoes)
{
    RegistrosSped& r = m_escritor.registros;
    MemTable& a100 = r.tblB_A100;
    const auto n = [&](const char* nome) { return nota.FieldByName(QLatin1String(nome)); };
    // These tables take the document number as text, unlike C100.
    const QString numero = QString::number(n("NRO_NOTA").AsInteger());
    const QString titulo = n("NROTITULO").AsString().trimmed().toUpper();
    a100.Append();
    const auto cab = [&](const char* nome, const QVariant& v) { a100.FieldByName(QLatin1String(nome)).setValue(v); };
    cab("cod_est", QStringLiteral("1"));
    cab("ind_oper", QStringLiteral("1"));
    cab("ind_emit", QStringLiteral("0"));
    cab("cod_part", Gera_Codigo_Participante(n("COD_CLI").AsInteger(), QStringLiteral("C")));
    cab("cod_sit", QStringLiteral("00"));
    cab("ser", QString());
    cab("sub", QString());
    cab("num_doc_not", numero);
    cab("chv_nfe", QString());
    cab("dt_doc", n("DATA_EMI").value());
    cab("dt_exec_serv", n("DATA_EMI").value());
    cab("vlr_doc", n("VLR_TOTAL").AsDecimal());
    // Any other way of payment is 9 here, where C100 has 2.
    cab("ind_pgto", titulo == QLatin1String("VENDA A VISTA") ? QStringLiteral("0")
                    : titulo == QLatin1String("VENDA A PRAZO") ? QStringLiteral("1") : QStringLiteral("9"));
    cab("vlr_desc", n("VLR_DES").AsDecimal());
    Decimal sPis, sCofins, sBase;
    for (itens.documento({n("NRO_VEN").AsInteger(), n("INTEGRADOR").AsInteger(), 0}); !itens.fim(); itens.proxima()) {
        passo();
        const auto it = [&](const char* nome) { return itens.linha().FieldByName(QLatin1String(nome)); };
        const QString codItem = Gera_Codigo_Item_Merca(it("COD_MER").AsInteger(), true, Decimal(), QStringLiteral("F"),
                                                       QStringLiteral("F"), QStringLiteral("T"), true)
                                    .section(QLatin1Char('^'), 0, 0);
        // The nature gives the situation only: a service line (A170) names no nature, so none
        // is declared in 0400 for it.
        QString tipoPc;
        naturezaDoItem(it("COD_CFOP_ITEM").AsInteger(), n("COD_NAT").AsInteger(), tipoPc);
        const QString cstPc = cstDaNatureza(tipoPc);
        const Decimal subTot = it("SUB_TOT").AsDecimal();
        // The base stored for PIS/COFINS is used when it is positive, otherwise the value of the
        // line.
        const Decimal base = it("BASE_PC").AsDecimal() > Decimal() ? it("BASE_PC").AsDecimal() : subTot;
        const Decimal pis = porCento(base, aliqPis), cofins = porCento(base, aliqCofins);
        r.tblB_A170.Append();
        const auto f = [&](const char* nome, const QVariant& v) { r.tblB_A170.FieldByName(QLatin1String(nome)).setValue(v); };
        f("num_doc_not", numero);
        f("ser", QString());
        f("nItem", QString::number(it("NRO_ITEM").AsInteger()));
        f("cod_item", codItem);
        f("desc_compl", it("LINHA_LIVRE1").AsString());
        f("vl_item", subTot);
        f("vl_desc", it("VLR_DESC").AsDecimal());
        f("cst_pis", cstPc);
        f("cst_cofins", cstPc);
        f("aliq_pis", aliqPis);
        f("aliq_cofins", aliqCofins);
        f("vl_bc_pis", base);
        f("vl_bc_cofins", base);
        f("vl_pis", pis);
        f("vl_cofins", cofins);
        r.tblB_A170.Post();
        sPis += pis;
        sCofins += cofins;
        sBase += base;
    }
    cab("vlr_pis", sPis);
    cab("vlr_cofins", sCofins);
    // PIS and COFINS share the same base, so one sum serves both columns.
    cab("vlr_bc_pis", sBase);
    cab("vlr_bc_cofins", sBase);
    cab("vlr_pis_ret", Decimal());
    cab("vlr_cofins_ret", Decimal());
    // The ISS the service note computed (its VLR_SER).
    cab("vlr_iss", n("VLR_SER").AsDecimal());
    a100.Post();
    // Read after the note is posted, as the text goes to 0450 and not into the A100 row. Only the
    // first observation row of the note is used.
    observacoes.documento({n("NRO_VEN").AsInteger(), n("COD_CLI").AsInteger(), 0});
    if (!observacoes.fim()) observacao(observacoes.linha(), n("NRO_NOTA").AsInteger());
}


// ---- Out-of-period NF-e ----

void ColetaSped::Dados_NFE_Extemparneo()
{
    // Goes through the pending out-of-period notes and collects each one with situation 01. The
    // keys of those found are gathered in chavesExtemporaneas for marcaExtemporaneos to use later.
    TdtmNFE& nfe = m_ctx.modNfe();
    nfe.dtmConectBanco(true);
    Query q(nfe.dtbNFE, QStringLiteral("SELECT NRO_NOTA, SER_NOTA, CHAVE_NFE FROM XML_ESTEMPORANEO WHERE STATUS = 0 ORDER BY DATA_NOTA"),
            {}, &nfe.ibtNFE);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        // Cleared before each note; the collector sets it to 1 when the note is found. Without
        // this, one found note would make the following ones look found as well.
        NotaEncontrada = 0;
        // The number must be 1 or more, because below 1 the collector reads the whole period. The
        // mode has no effect on a single note.
        Dados_de_Nota_Fiscal_Formulario_NFE_Servico(QStringLiteral("Todas"), QStringLiteral("01"),
                                                    q.FieldByName(QStringLiteral("SER_NOTA")).AsInteger(),
                                                    q.FieldByName(QStringLiteral("NRO_NOTA")).AsInteger(), true);
        // Marked only when the file that holds the note is put in place (marcaExtemporaneos):
        // a failed or stopped run leaves the row pending for the next one.
        if (NotaEncontrada != 0) chavesExtemporaneas << q.FieldByName(QStringLiteral("CHAVE_NFE")).AsString();
    }
}

void ColetaSped::marcaExtemporaneos()
{
    // Uses the connection that Dados_NFE_Extemparneo opened, so it has to run after it. With no
    // keys gathered it changes nothing.
    TdtmNFE& nfe = m_ctx.modNfe();
    for (const QString& chave : chavesExtemporaneas) {
        // Only the status changes, from pending to done, and running it again sets the same value.
        Query u(nfe.dtbNFE, QStringLiteral("UPDATE XML_ESTEMPORANEO SET STATUS = 1 WHERE CHAVE_NFE = :k"), {{QStringLiteral("k"), chave}},
                &nfe.ibtNFE);
        u.ExecSQL();
    }
}

} // namespace vk::sped
