/*
 * Checks the staged records of a SPED run before the files are written and gathers what it finds
 * in tblCriticas, which can then be printed. Testa_Campos_Obrigatorios empties that set, runs the
 * passes in a fixed order and answers true when nothing was added. The passes share the writer's
 * record sets and move their cursors and indexes. The note pass does more than check: it zeroes
 * item values that give no credit or debit, rewrites note totals from the items and, in an
 * EFD-Contribuições run, copies the items to EFDPC170 and commits them.
 */
#include "CriticaSped.h"

#include <taxfiles/writers/rules/BlocoEFiscalEfd.h>

#include <base/frmfuncvkq.h>
#include <core/Uteis.h>
#include <core/frmRdp.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/ChaveAcesso.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <taxfiles/sped/rules/dtmSped.h>
#include <taxfiles/writers/rules/EscritorEfd.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

using vk::Decimal;
using vk::db::MemTable;

namespace vk::sped {

namespace {

// Reads a code as a number for comparison. Cutting at nine digits keeps the result inside an int
// (999999999 is below 2147483647), so toInt cannot overflow; a longer code is compared by its
// first nine digits. Text without digits gives 0, which the callers take as not informed.
int numero(const QString& t)
{
    const QString d = SoNumeros(t);
    return d.isEmpty() ? 0 : d.left(9).toInt();
}

// Both readers take the value from the row the set's cursor is on, so the caller must have
// positioned it first.
QString txt(const MemTable& t, const char* c) { return t.FieldByName(QLatin1String(c)).AsString(); }
Decimal dec(const MemTable& t, const char* c) { return t.FieldByName(QLatin1String(c)).AsDecimal(); }

// A note total matches its items' sum when it is equal, or 0.01 off.
bool confere(const Decimal& total, const Decimal& soma)
{
    // Both sides are rounded to cents first, so the difference is a whole number of cents. A total
    // of 100.00 matches a sum of 100.014 (it rounds to 100.01) but not one of 100.016 (100.02).
    const Decimal c = Decimal::fromUnits(1, 2), t = total.round(2), s = soma.round(2);
    return t == s || (t - c) == s || (t + c) == s;
}

// Label of the note item findings. For findings that carry a product code, label and code form the
// search key in IncluirCriticas, so changing this text for some calls changes which findings count
// as repeated.
const QString kRotuloItem = QStringLiteral("Item NOTA");

} // namespace

CriticaSped::CriticaSped(EscritorEfd& escritor, TdtmSped& sped) : m_escritor(escritor), m_sped(sped) {}

// Adds one finding. With a positive `codigo`, a second finding of the same label and code is
// dropped, whatever its other texts say, so a bad product sold on twenty notes appears once, with
// the first note's text. With 0 the row is appended without a search, which suits findings about a
// company, a participant or a note.
void CriticaSped::IncluirCriticas(const QString& rotulo, const QString& campo, const QString& item, const QString& problema,
                                  int codigo)
{
    MemTable& c = m_escritor.registros.tblCriticas;
    if (codigo > 0) {
        // Cut as the column keeps it, so the search finds a row already added.
        c.setIndexFieldNames(QStringLiteral("Rotulo;codigo_tmp"));
        // FindKey searches by the index set just above, and that index stays on the set after the
        // call; whoever walks the findings later must choose the order again.
        if (c.FindKey({rotulo.left(30), codigo})) return;
    }
    // The values follow the columns of the set, where the problem comes before the item, while the
    // parameters have them the other way round.
    c.AppendRecord({rotulo, campo, problema, item, std::max(codigo, 0)});
}

// Tells whether a purchase's PIS and COFINS rates exist in the rate table for the kind of credit
// its CST belongs to: 50 to 56 look in the "D.C." rows, 60 to 66 in the "C.P." rows. Another CST,
// or no table set, gives false, which the caller reports as a rate out of line with the CST. Rates
// are compared rounded to 4 decimals, and the walk moves the table's cursor.
bool CriticaSped::valida_CST_PC_ALIQ(int cst, const Decimal& aliqPis, const Decimal& aliqCofins) const
{
    QString tipo;
    if (cst >= 50 && cst <= 56) tipo = QStringLiteral("D.C.");
    else if (cst >= 60 && cst <= 66) tipo = QStringLiteral("C.P.");
    if (tipo.isEmpty() || !aliquotasPc) return false;
    // The two rates are looked up independently, each in any row of the kind.
    bool pis = false, cofins = false;
    MemTable& t = *aliquotasPc;
    for (t.First(); !t.Eof(); t.Next()) {
        if (txt(t, "tipo_tabela") != tipo) continue;
        pis = pis || dec(t, "aliq_pis").round(4) == aliqPis.round(4);
        cofins = cofins || dec(t, "aliq_cofins").round(4) == aliqCofins.round(4);
    }
    return pis && cofins;
}

// Runs the whole check from an empty set, so findings of an earlier run do not count. Keep
// itensConsolidados after notas: it reads through the same database and transaction, and notas is
// the one that calls dtmConectBanco. The answer is true when no finding was added; a refused
// commit in notas leaves by exception instead.
bool CriticaSped::Testa_Campos_Obrigatorios()
{
    RegistrosSped& r = m_escritor.registros;
    r.tblCriticas.setIndexFieldNames(QString());
    r.tblCriticas.EmptyDataSet();
    empresa();
    participantes();
    notas();
    itensConsolidados();
    itensCupom();
    itensReducao();
    itensServico();
    return r.tblCriticas.IsEmpty();
}

// Names the empty fields of an account that has at least one filled. With nature and code filled
// out of five, it returns type, level and name. An account with nothing filled and one with
// everything filled both return an empty list, since neither is half done.
static QStringList contaIncompleta(const QList<QPair<const char*, QString>>& campos)
{
    QStringList faltam;
    bool algum = false;
    for (const auto& [nome, valor] : campos) {
        if (valor.trimmed().isEmpty()) faltam << QString::fromUtf8(nome);
        else algum = true;
    }
    return algum ? faltam : QStringList();
}

// Checks the company's settings, with the mandatory fields depending on the kind of run. Findings
// go in with code 0, so several about the same company are kept side by side.
void CriticaSped::empresa()
{
    const ParametrosEscrita& p = m_escritor.parametros;
    const QString quem = QStringLiteral("Empresa: ") + p.NomeEmpresa;
    // 0000 of EFD ICMS/IPI: the state registration is mandatory.
    if (!execucaoPC && SoNumeros(p.IeEmpresa).isEmpty())
        IncluirCriticas(QStringLiteral("EMPRESA"), QStringLiteral("IE = ") + p.IeEmpresa, quem,
                        QString::fromUtf8("IE da empresa não informada (registro 0000, campo IE)."), 0);
    // 0000 of EFD-Contribuições: the predominant activity is mandatory and has no default.
    if (execucaoPC && !exportacao && p.Ind_ativ.trimmed().isEmpty())
        IncluirCriticas(QStringLiteral("EMPRESA"), QStringLiteral("Tipo de atividade predominante"), quem,
                        QString::fromUtf8("Atividade predominante não informada nas configurações do SPED (registro 0000, campo IND_ATIV)."), 0);
    // The obligations' revenue codes of a state whose codes the program does not know are the
    // settings' (E116 and E250, field COD_REC): an empty one would leave the obligation unpaid.
    if (!execucaoPC && !exportacao) {
        if (vk::efd::codigoReceitaIcms(p).isEmpty())
            IncluirCriticas(QStringLiteral("EMPRESA"), QStringLiteral("UF = ") + p.UfEmpresa, quem,
                            QString::fromUtf8("Código de receita do ICMS próprio não informado nas configurações do SPED (E116)."), 0);
        if (vk::efd::codigoReceitaSt(p).isEmpty())
            IncluirCriticas(QStringLiteral("EMPRESA"), QStringLiteral("UF = ") + p.UfEmpresa, quem,
                            QString::fromUtf8("Código de receita do ICMS-ST do estado não informado nas configurações do SPED (E250)."), 0);
    }
    // An export run skips the accountant and the regime, as it skips the activity and revenue code
    // checks above.
    if (!exportacao) contabilistaEIncidencia();
    // numero gives 0 both for an empty code and for one made of zeros, so one test covers the two.
    if (numero(p.CodMunEmpresa) == 0)
        IncluirCriticas(QStringLiteral("EMPRESA"), QStringLiteral("Codigo IBGE = ") + p.CodMunEmpresa, quem,
                        QString::fromUtf8("Município da empresa sem código IBGE (registro 0000, campo COD_MUN)."), 0);
    // 0500 is written whole or not at all: an account begun in the settings names what it lacks.
    const bool inventario = !m_escritor.registros.tblInventario.IsEmpty();
    // Picks the account that the run would write: an EFD-Contribuições run uses its own six
    // settings, date included. An ICMS/IPI run uses five, and just when inventory rows were
    // staged, so the inventory must be gathered before this check; without them an incomplete
    // account raises nothing.
    const QStringList faltam =
        execucaoPC ? contaIncompleta({{"data", p.Ctb_DATA_PC}, {"natureza", p.Ctb_NCC_Pc}, {"tipo", p.Ctb_TC_Pc}, {"nível", p.Ctb_NC_Pc},
                                      {"código", p.Ctb_CC_Pc}, {"nome", p.Ctb_NmC_Pc}})
        : inventario ? contaIncompleta({{"natureza", p.Ctb_NCC}, {"tipo", p.Ctb_TC}, {"nível", p.Ctb_NC}, {"código", p.Ctb_CC}, {"nome", p.Ctb_NmC}})
                     : QStringList();
    if (!faltam.isEmpty())
        IncluirCriticas(QStringLiteral("EMPRESA"), QStringLiteral("Conta contabil (0500)"), quem,
                        QString::fromUtf8("Conta contábil do SPED incompleta (registro 0500): falta ") + faltam.join(QStringLiteral(", "))
                            + QLatin1Char('.'),
                        0);
}

// 0100 of either file and 0110 of EFD-Contribuições are mandatory and written whole: what the
// settings lack is named.
void CriticaSped::contabilistaEIncidencia()
{
    // The accountant's data comes from the first row of the staged 0100 set, unlike the regime
    // below, which comes from the writer's parameters.
    MemTable& t = m_escritor.registros.tblB_0100;
    t.First();
    // An empty set reads as empty text, so a missing row is reported as name, CPF and CRC lacking
    // instead of a field being read without a row.
    const auto c = [&](const char* n) { return t.IsEmpty() ? QString() : txt(t, n).trimmed(); };
    QStringList faltam;
    if (c("nome_ctb").isEmpty()) faltam << QStringLiteral("nome");
    if (SoNumeros(c("cpf_ctb")).isEmpty()) faltam << QStringLiteral("CPF");
    if (c("crc_ctb").isEmpty()) faltam << QStringLiteral("CRC");
    const QString quem = QStringLiteral("Contabilista: ") + c("nome_ctb");
    // What is lacking is joined into one finding. The CPF itself is validated in the other branch,
    // when name, CPF and CRC are all present, so an empty CPF is not reported a second time as
    // invalid.
    if (!faltam.isEmpty())
        IncluirCriticas(QStringLiteral("CONTABILISTA"), QStringLiteral("Contabilista (0100)"), quem,
                        QString::fromUtf8("Contabilista não informado nas configurações do SPED (registro 0100): falta ")
                            + faltam.join(QStringLiteral(", ")) + QLatin1Char('.'),
                        0);
    else if (!ValidaCpfCnpj(SoNumeros(c("cpf_ctb")), QStringLiteral("F"), false))
        IncluirCriticas(QStringLiteral("CONTABILISTA"), QStringLiteral("CPF = ") + c("cpf_ctb"), quem,
                        QString::fromUtf8("CPF do contabilista inválido (registro 0100, campo CPF)."), 0);
    // From here on it is the regime of 0110, which belongs to EFD-Contribuições alone.
    if (!execucaoPC) return;
    const ParametrosEscrita& p = m_escritor.parametros;
    // The settings are compared by their first character, so a value stored as a digit followed by
    // its description counts as that digit.
    const QString incidencia = p.cod_inc_trib.trimmed().left(1);
    QStringList regime;
    if (incidencia != QLatin1String("1") && incidencia != QLatin1String("2") && incidencia != QLatin1String("3"))
        regime << QString::fromUtf8("incidência tributária");
    // The credit appropriation method is demanded when the incidence is 1 or 3. With incidence 2
    // it may stay empty.
    const QString apropriacao = p.ind_aprop_cred.trimmed().left(1);
    if ((incidencia == QLatin1String("1") || incidencia == QLatin1String("3")) && apropriacao != QLatin1String("1")
        && apropriacao != QLatin1String("2"))
        regime << QString::fromUtf8("apropriação de créditos");
    const QString tipo = p.cod_tipo_contr.trimmed().left(1);
    if (tipo != QLatin1String("1") && tipo != QLatin1String("2")) regime << QString::fromUtf8("tipo de contribuição");
    // The counterpart of the test above: the cumulative criterion is demanded for incidence 2 and
    // must be 1, 2 or 9. For example, incidence 2 with type 1 and this field empty yields a single
    // missing name.
    const QString cumulativo = p.cod_Ind_c_Escr.trimmed().left(1);
    if (incidencia == QLatin1String("2") && cumulativo != QLatin1String("1") && cumulativo != QLatin1String("2")
        && cumulativo != QLatin1String("9"))
        regime << QString::fromUtf8("critério do regime cumulativo");
    if (!regime.isEmpty())
        IncluirCriticas(QStringLiteral("EMPRESA"), QString::fromUtf8("Regime de apuração (0110)"), QStringLiteral("Empresa: ") + p.NomeEmpresa,
                        QString::fromUtf8("Regime do SPED (registro 0110) incompleto: falta ")
                            + regime.join(QStringLiteral(", ")) + QLatin1Char('.'),
                        0);
}

// Walks the participants entered in 0150. Address and participant code are checked on each row;
// the municipality, CNPJ, CPF and state registration just for those in Brazil. One participant can
// produce several findings.
void CriticaSped::participantes()
{
    MemTable& t = m_escritor.registros.tblB_0150;
    t.setIndexFieldNames(QString());
    QString rotulo;
    for (t.First(); !t.Eof(); t.Next()) {
        // The progress call is also where a stop by the user ends the run by exception, so a loop
        // may be left in the middle at this point. The other passes make the same call for each
        // row.
        m_escritor.Porcento(QLatin1Char('C'));
        const QString origem = txt(t, "origem");
        if (origem == QLatin1String("C")) rotulo = QStringLiteral("CLIENTE");
        else if (origem == QLatin1String("F")) rotulo = QStringLiteral("FORNECEDOR");
        else if (origem == QLatin1String("T")) rotulo = QStringLiteral("TRANSPORTADOR");
        const QString cnpj = txt(t, "cnpj"), cpf = txt(t, "cpf"), nome = txt(t, "nome"), codPart = txt(t, "cod_part");
        const QString texto = cnpj.isEmpty() ? QStringLiteral("CPF: ") + cpf + QStringLiteral(" / ") + nome
                                             : QStringLiteral("CNPJ: ") + cnpj + QStringLiteral(" / ") + nome;
        // 1058 is Brazil's country code. A participant abroad has no IBGE municipality or
        // Brazilian registration to validate.
        const bool brasil = t.FieldByName(QStringLiteral("cod_pais")).AsInteger() == 1058;
        if (brasil && numero(txt(t, "cod_mun_ibge")) == 0)
            IncluirCriticas(rotulo, QStringLiteral("Codigo IBGE = ") + txt(t, "cod_mun_ibge"), texto, QStringLiteral("Codigo IBGE Invalido"), 0);
        if (!codPart.isEmpty() && brasil) {
            // A number that begins with twelve zeros is refused before its check digits are
            // considered, because a CNPJ made of zeros satisfies the check digit arithmetic. An
            // empty CNPJ passes here, as the participant may have a CPF; the CPF test below
            // follows the same pattern with nine zeros.
            if (!cnpj.isEmpty() && (cnpj.startsWith(QStringLiteral("000000000000")) || !ValidaCpfCnpj(cnpj, QStringLiteral("J"), false)))
                IncluirCriticas(rotulo, QStringLiteral("CNPJ = ") + cnpj, QStringLiteral("Nome: ") + nome, QStringLiteral("CNPJ Invalido"), 0);
            if (!cpf.isEmpty() && (cpf.startsWith(QStringLiteral("000000000")) || !ValidaCpfCnpj(cpf, QStringLiteral("F"), false)))
                IncluirCriticas(rotulo, QStringLiteral("CPF = ") + cpf, QStringLiteral("Nome: ") + nome, QStringLiteral("CPF Invalido"), 0);
            // Catches a registration filled in with zeros. Text without digits, such as "ISENTO",
            // or an empty field gives no match and passes.
            if (SoNumeros(txt(t, "ie")).left(8) == QLatin1String("00000000"))
                IncluirCriticas(rotulo, QStringLiteral("IE = ") + txt(t, "ie"), QStringLiteral("Nome: ") + nome, QStringLiteral("IE Invalida"), 0);
        }
        if (codPart.isEmpty())
            IncluirCriticas(rotulo, QStringLiteral("Codigo Participante = ") + codPart, texto,
                            QStringLiteral("Codigo Participante Invalido"), 0);
        if (txt(t, "endereco").isEmpty())
            IncluirCriticas(rotulo, QStringLiteral("Codigo Participante = ") + codPart, QStringLiteral("Endereco = ") + txt(t, "endereco"),
                            QStringLiteral("Endereço não informado"), 0);
    }
}

// Handles one note at a time: first its key, destination state and direction, then its items, then
// its totals. Items are corrected in the staged set itself, so later readers of the set see the
// corrected values, and the totals are computed after those corrections. The copies to EFDPC170
// are committed once, after the last note, so an exception in the middle leaves before the commit.
void CriticaSped::notas()
{
    RegistrosSped& r = m_escritor.registros;
    MemTable& c100 = r.tblB_C100;
    MemTable& c170 = r.tblB_C170;
    // The notes are walked without an index because each one is edited and posted during the walk.
    c100.setIndexFieldNames(QString());
    // By note and then item number, so a note's items are walked from its first one.
    c170.setIndexFieldNames(QStringLiteral("num_doc_not;ser;control;num_item"));
    TdtmNFE& nfe = m_sped.nfe();
    nfe.dtmConectBanco(true);
    // One statement for every item, its values bound anew for each. The copies feed only the
    // EFD-Contribuições registers (C175, F550, 1900, block M) and every run empties the table
    // first: an ICMS/IPI run copies nothing.
    vk::db::Query ins(nfe.dtbNFE, &nfe.ibtNFE);
    if (execucaoPC)
        ins.setSql(QStringLiteral("INSERT INTO EFDPC170 (COD_ITEM, COD_EST, CONTROL_NT, NUM_DOC, CST_PC, CFOP, ALIQ_PIS, ALIQ_COFINS, "
                              "COD_NAT_REC, VL_ITEM, VL_BC_PIS, VL_PIS, VL_BC_COFINS, VL_COFINS, COD_MOD_DOC, SER_DOC) "
                              "VALUES (:i, :e, :c, :n, :cst, :cfop, :ap, :ac, :nat, :vi, :bp, :vp, :bc, :vc, :m, :s)"));
    for (c100.First(); !c100.Eof(); c100.Next()) {
        m_escritor.Porcento(QLatin1Char('C'));
        const int num = c100.FieldByName(QStringLiteral("num_doc_not")).AsInteger();
        const QString ser = txt(c100, "ser"), op = txt(c100, "operacao"), mod = txt(c100, "cod_mod");
        const int control = c100.FieldByName(QStringLiteral("control")).AsInteger();
        // "0" is an entry. The CFOP direction test below compares the exit with "1" explicitly,
        // while the item rules treat whatever is not an entry as an exit.
        const bool entrada = txt(c100, "ind_oper") == QLatin1String("0");
        const QString deQuem = QStringLiteral("Nota Fiscal : ") + QString::number(num) + QStringLiteral("/ ") + ser + QStringLiteral("  ") + op;
        // A voided number (05) has no key to check.
        if (mod == QLatin1String("55") && txt(c100, "cod_sit") != QLatin1String("05")) {
            // The answer is either OK or a list of messages joined by the "^" passed as the last
            // argument; each message becomes a finding of its own.
            const QString resposta = vk::nfe::Verifica_Chave_NFE(
                txt(c100, "chv_nfe"), QString::number(num),
                c100.FieldByName(QStringLiteral("dt_doc")).AsDate().toString(QStringLiteral("dd/MM/yyyy")), QString(), QStringLiteral("^"));
            if (resposta.toUpper() != QLatin1String("OK"))
                for (const QString& m : resposta.split(QLatin1Char('^'), Qt::SkipEmptyParts))
                    IncluirCriticas(QStringLiteral("NOTAS"), QStringLiteral("Chave NFE = ") + txt(c100, "chv_nfe"), deQuem, m, 0);
        }
        // The destination state's ICMS (E300) is assessed by the customer's state: a note that
        // carries it for a customer without one cannot be written whole.
        if (!execucaoPC && (dec(c100, "vl_icms_uf_dest") > 0 || dec(c100, "vl_fcp_uf_dest") > 0)
            && vk::efd::Busca_Cli_For_UF(m_escritor.registros.tblB_0150, txt(c100, "cod_part")).trimmed().isEmpty())
            IncluirCriticas(QStringLiteral("NOTAS"), QStringLiteral("UF do destinatário"), deQuem,
                            QString::fromUtf8("Nota com ICMS do estado de destino (DIFAL) sem a UF do destinatário (registros C101 e E300)."), 0);
        // True while the c170 cursor is on an item of this note. Number, series and control must
        // all agree, since two notes can share a number. These are the leading index columns, so
        // the first row that differs marks the end of the note's items.
        const auto daNota = [&] {
            return !c170.Eof() && !c170.IsEmpty() && c170.FieldByName(QStringLiteral("num_doc_not")).AsInteger() == num
                   && txt(c170, "ser") == ser && c170.FieldByName(QStringLiteral("control")).AsInteger() == control;
        };
        // Seeks with the smallest possible item number, which lands on the note's first item
        // whatever number it has. When the note has no items the search stops at a following row
        // or at the end, so the result is confirmed by daNota: for a note 120 without items,
        // landing on note 121 gives false.
        const auto primeiroItem = [&] {
            c170.FindNearest({num, ser, control, std::numeric_limits<int>::min()});
            return daNota();
        };
        // The direction is judged by the first item's CFOP for the whole note: first digits 5, 6
        // and 7 belong to exits, 1, 2 and 3 to entries. An empty CFOP gives a null character that
        // matches none of them.
        if (primeiroItem()) {
            const QString cfop = txt(c170, "cfop");
            const QChar d = cfop.isEmpty() ? QChar() : cfop.at(0);
            if (entrada && (d == QLatin1Char('5') || d == QLatin1Char('6') || d == QLatin1Char('7')))
                IncluirCriticas(QStringLiteral("NOTAS"), QStringLiteral("CFOP = ") + cfop, deQuem, QStringLiteral("CFOP Invalido para Operacao de Entrada."), 0);
            if (txt(c100, "ind_oper") == QLatin1String("1") && (d == QLatin1Char('1') || d == QLatin1Char('2') || d == QLatin1Char('3')))
                IncluirCriticas(QStringLiteral("NOTAS"), QStringLiteral("CFOP = ") + cfop, deQuem, QStringLiteral("CFOP Invalido para Operacao de Saida."), 0);
        }
        vk::efd::RateioNota rateio;
        // The first of two steps: this call goes over the note before its items are handled, and
        // the "CALCULA" call on each item then gives the share added to the ICMS sums. Both must
        // receive the same `rateio`.
        vk::efd::Rateio_de_frete(rateio, QStringLiteral("ACUMULA"), c100, c170, m_escritor.parametros.IcmsRateioDespesas);
        Decimal sBase, sIcms, sBaseSt, sIcmsSt, sPis, sCofins;
        // `credito` becomes the note's tem_pc. `substituido` records that some item lost its ICMS,
        // which makes the note's own totals out of date.
        bool credito = false, substituido = false;
        const QString tipo = txt(c100, "tipo_Fis_Jur");
        const bool propria = txt(c100, "ind_emit") == QLatin1String("0");
        // The first item is sought again because the cursor was handed to Rateio_de_frete above.
        // Advancing in the loop header matters: the `continue` further down must still move to the
        // next item.
        for (bool achou = primeiroItem(); achou && daNota(); c170.Next()) {
            m_escritor.Porcento(QLatin1Char('C'));
            const QString item = txt(c170, "cod_item");
            const int codigoItem = numero(item);
            const QString deQuemItem = QStringLiteral("Nota Fiscal : ") + QString::number(num) + QStringLiteral(" Item: ") + item;
            const QString cfop = txt(c170, "cfop");
            // Clears the item's PIS/COFINS values and rates in the staged row; `bases` clears the
            // bases too and `cst70` changes both CSTs to 70. The columns it edits are not part of
            // the index, so posting does not move the row out of the walk.
            const auto zera = [&](bool bases, bool cst70) {
                c170.Edit();
                for (const char* f : {"vl_pis", "vl_cofins", "aliq_pis", "aliq_cofins"}) c170.FieldByName(QLatin1String(f)).setAsDecimal(Decimal());
                if (bases)
                    for (const char* f : {"vl_bc_pis", "vl_bc_cofins"}) c170.FieldByName(QLatin1String(f)).setAsDecimal(Decimal());
                if (cst70) {
                    c170.FieldByName(QStringLiteral("cst_pis")).setAsInteger(70);
                    c170.FieldByName(QStringLiteral("cst_cofins")).setAsInteger(70);
                }
                c170.Post();
            };
            if (!execucaoPC) {
                // The first character, the origin of the goods, is dropped before comparing: 110
                // and 010 both give 10.
                const int cst = numero(vk::efd::ConvCst_Icms(txt(c170, "cst_icms")).mid(1));
                vk::efd::Rateio_de_frete(rateio, QStringLiteral("CALCULA"), c100, c170, m_escritor.parametros.IcmsRateioDespesas);
                // A supplier's ST entry gives no own credit unless the settings take it; the return
                // of the shop's own sale credits back the ICMS its sale debited.
                if (entrada && !propria && !CreditoIcmsST && (cst == 10 || cst == 70)) {
                    c170.Edit();
                    c170.FieldByName(QStringLiteral("vl_bc_icms")).setAsDecimal(Decimal());
                    c170.FieldByName(QStringLiteral("vl_icms")).setAsDecimal(Decimal());
                    c170.Post();
                    substituido = true;
                } else {
                    // Freight and other expenses allotted to the item are part of the note's base
                    // and tax, so they are added here to be comparable with the note's totals.
                    sBase += dec(c170, "vl_bc_icms") + rateio.BaseIcmsDespesas;
                    sIcms += dec(c170, "vl_icms") + rateio.IcmsDespesas;
                }
                // The ST amounts are summed for each item of an ICMS/IPI run, including those
                // whose own ICMS was just cleared.
                sBaseSt += dec(c170, "vl_bc_icms_st");
                sIcmsSt += dec(c170, "vl_icms_st");
            } else {
                const int cst = c170.FieldByName(QStringLiteral("cst_pis")).AsInteger();
                const Decimal ap = dec(c170, "aliq_pis"), ac = dec(c170, "aliq_cofins");
                if (entrada) {
                    // Entries by CST: below 50 is refused as an exit code, 50 to 66 may give
                    // credit, 67 to 97 lose their values, and 99 keeps and adds them.
                    if (cst < 50) {
                        IncluirCriticas(kRotuloItem, QStringLiteral("CST Pis Cofins = ") + QString::number(cst), deQuemItem,
                                        QStringLiteral("CST Pis Cofins Invalido para Operacao de Entrada."), 0);
                    } else if (cst <= 66) {
                        // Credit needs a CFOP on the list and also a legal person, or an
                        // individual when the note is the shop's own. A purchase from an
                        // individual on that person's own document therefore falls to the other
                        // branch.
                        const bool daCredito = listas.cfop_da_direito_a_Credito(cfop);
                        if ((tipo == QLatin1String("J") && daCredito) || (propria && tipo == QLatin1String("F") && daCredito)) {
                            credito = true;
                            if (ap.isZero())
                                IncluirCriticas(kRotuloItem, QStringLiteral("Aliquota de Pis = ") + txt(c170, "aliq_pis"), deQuemItem,
                                                QStringLiteral("Alíquota de Pis não informada."), 0);
                            if (ac.isZero())
                                IncluirCriticas(kRotuloItem, QStringLiteral("Aliquota de Cofins = ") + txt(c170, "aliq_cofins"), deQuemItem,
                                                QStringLiteral("Alíquota de Cofins não informada."), 0);
                            // The pair is compared with the rate table when both rates are filled,
                            // so a missing rate is reported once, as missing, and not again as out
                            // of line. The shop's own entry notes are left out of the comparison.
                            if (ap > Decimal() && ac > Decimal() && !propria && !valida_CST_PC_ALIQ(cst, ap, ac))
                                IncluirCriticas(kRotuloItem, QStringLiteral("% Pis = ") + txt(c170, "aliq_pis") + QStringLiteral(" % Cofins = ") + txt(c170, "aliq_cofins"),
                                                deQuemItem, QStringLiteral("Aliquota de Pis ou Cofins fora de Conformidade com CST = ") + QString::number(cst), 0);
                            sPis += dec(c170, "vl_pis");
                            sCofins += dec(c170, "vl_cofins");
                        } else {
                            // The CST becomes 70 along with the zeros, and nothing is added to the
                            // note's sums.
                            zera(true, true); // no right to credit
                        }
                    } else if (cst <= 97) {
                        zera(true, false);
                    } else if (cst == 99) {
                        sPis += dec(c170, "vl_pis");
                        sCofins += dec(c170, "vl_cofins");
                    }
                } else {
                    // Exits accept CST up to 49, and 99. A refused item is reported and stays out
                    // of the note's sums.
                    if (cst > 49 && cst != 99) {
                        IncluirCriticas(kRotuloItem, QStringLiteral("CST Pis Cofins = ") + QString::number(cst),
                                        QStringLiteral("nota fiscal : ") + QString::number(num) + QStringLiteral(" Item: ") + item,
                                        QString::fromUtf8("CST PIS COFINS Invalido para operação de Saída."), 0);
                    } else {
                        // CST 1 and 2 are taxed and need both rates. CST 4 and 6 keep their base
                        // but lose rates and values, and the remaining codes, apart from 49 and
                        // 99, lose the base as well.
                        if (cst == 1 || cst == 2) {
                            const QString q = QStringLiteral("nota fiscal : ") + QString::number(num) + QStringLiteral(" Item: ") + item;
                            if (ap.isZero())
                                IncluirCriticas(kRotuloItem, QStringLiteral("Aliquota de PIS = ") + txt(c170, "aliq_pis"), q,
                                                QString::fromUtf8("aliquota de PIS não informada."), 0);
                            if (ac.isZero())
                                IncluirCriticas(kRotuloItem, QStringLiteral("Aliquota de COFINS = ") + txt(c170, "aliq_cofins"), q,
                                                QString::fromUtf8("aliquota de COFINS não informada."), 0);
                        } else if (cst == 4 || cst == 6) {
                            zera(false, false);
                        } else if (cst != 49 && cst != 99) {
                            // 49 and 99 (other exits) keep their base, rates and values.
                            zera(true, false);
                        }
                        // Read from the row after any clearing, so an item that was zeroed adds
                        // zero.
                        sPis += dec(c170, "vl_pis");
                        sCofins += dec(c170, "vl_cofins");
                    }
                }
            }
            // The CFOP lookup is optional; when the caller has set none, this check is skipped.
            if (temCfop && !temCfop(cfop))
                IncluirCriticas(kRotuloItem, QStringLiteral("CFOP = ") + cfop, deQuemItem, QStringLiteral("CFOP Invalido."), 0);
            // Read again here because the item may have been changed to CST 70 above; the checks
            // and the copy below must see the value that stays in the set.
            const int cstPc = c170.FieldByName(QStringLiteral("cst_pis")).AsInteger();
            if (execucaoPC && !vk::efd::testaNaturezaDeReceita(true, cstPc, item, c170.FieldByName(QStringLiteral("cod_nat_rec")).AsInteger(),
                                                               r.tblB_0200))
                IncluirCriticas(kRotuloItem, QStringLiteral("Produto = ") + item, deQuemItem, QString::fromUtf8("Natureza de receita inválido."),
                                codigoItem);
            // Applies to both kinds of run. The product code passed with it limits the finding to
            // one per product.
            if (cstPc == 0)
                IncluirCriticas(kRotuloItem, QStringLiteral("Produto = ") + item, deQuemItem, QStringLiteral("CST de PIS/COFINS não informado."),
                                codigoItem);
            // An ICMS/IPI run ends the item here; the insert has no statement in that case.
            if (!execucaoPC) continue;
            // Bound in the statement's order: each value goes straight to its place.
            const std::pair<QString, QVariant> valores[] = {
                {QStringLiteral("i"), item}, {QStringLiteral("e"), txt(c100, "cod_est")}, {QStringLiteral("c"), control},
                {QStringLiteral("n"), num}, {QStringLiteral("cst"), cstPc}, {QStringLiteral("cfop"), cfop.left(4)},
                {QStringLiteral("ap"), dec(c170, "aliq_pis")}, {QStringLiteral("ac"), dec(c170, "aliq_cofins")},
                {QStringLiteral("nat"), c170.FieldByName(QStringLiteral("cod_nat_rec")).AsInteger()},
                {QStringLiteral("vi"), dec(c170, "vl_item")}, {QStringLiteral("bp"), dec(c170, "vl_bc_pis")},
                {QStringLiteral("vp"), dec(c170, "vl_pis")}, {QStringLiteral("bc"), dec(c170, "vl_bc_cofins")},
                {QStringLiteral("vc"), dec(c170, "vl_cofins")}, {QStringLiteral("m"), mod}, {QStringLiteral("s"), ser}};
            for (const auto& [nome, valor] : valores) ins.setParam(nome, valor);
            ins.ExecSQL();
        }
        // The sums go back to the note so that its totals agree with the items as corrected above.
        // They are accumulated unrounded and rounded to 2 just once, here.
        c100.Edit();
        c100.FieldByName(QStringLiteral("tem_pc")).setValue(credito);
        c100.FieldByName(QStringLiteral("vl_pis")).setAsDecimal(sPis.round(2));
        c100.FieldByName(QStringLiteral("vl_cofins")).setAsDecimal(sCofins.round(2));
        // Once an item's ICMS was removed, the note's totals must drop with it. With a base of
        // 100.00 on an ST item and 200.00 on another, a note total of 300.00 becomes 200.00; left
        // at 300.00 it would be reported below as differing from its items.
        if (entrada && !execucaoPC && substituido) {
            c100.FieldByName(QStringLiteral("vl_bc_icms")).setAsDecimal(sBase.round(2));
            c100.FieldByName(QStringLiteral("vl_icms")).setAsDecimal(sIcms.round(2));
            c100.FieldByName(QStringLiteral("vl_bc_imcs_st")).setAsDecimal(sBaseSt.round(2));
            c100.FieldByName(QStringLiteral("vl_icms_st")).setAsDecimal(sIcmsSt.round(2));
        }
        c100.Post();
        if (!execucaoPC) {
            // Reads the note after it was posted, so totals replaced above agree by construction
            // and the comparison tells something about the notes left as they came. A difference
            // of 0.01 is tolerated.
            const auto compara = [&](const char* col, const Decimal& soma, const QString& campo, const QString& problema) {
                if (!confere(dec(c100, col), soma)) IncluirCriticas(QStringLiteral("NOTAS"), campo + txt(c100, col), deQuem, problema, 0);
            };
            compara("vl_bc_icms", sBase, QStringLiteral("BC ICMS = "), QStringLiteral("BC ICMS difere dos Itens."));
            compara("vl_icms", sIcms, QStringLiteral("Valor ICMS = "), QStringLiteral("valor do ICMS difere dos itens."));
            compara("vl_bc_imcs_st", sBaseSt, QStringLiteral("BC ICMS = "), QStringLiteral("BC Icms ST difere dos itens."));
            compara("vl_icms_st", sIcmsSt, QStringLiteral("Valor ICMS ST = "), QStringLiteral("valor do Icms ST difere dos itens.0"));
        }
    }
    // The items copied for the M registers are kept; a refused commit ends the run.
    if (const vk::Gravacao g = m_sped.dtmSpedCommit(); !g) throw std::runtime_error(g.motivo().toStdString());
}

// Checks the consolidated sales items, which are read from the EFDPC491495 table rather than from
// a staged set. The CFOP is tested in both kinds of run, the revenue nature just in
// EFD-Contribuições.
void CriticaSped::itensConsolidados()
{
    TdtmNFE& nfe = m_sped.nfe();
    vk::db::Query q(nfe.dtbNFE, QStringLiteral("SELECT COD_ITEM, CFOP, CST_PC, COD_NAT_REC FROM EFDPC491495 ORDER BY COD_ITEM"), {}, &nfe.ibtNFE);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        m_escritor.Porcento(QLatin1Char('C'));
        const QString item = q.FieldByName(QStringLiteral("COD_ITEM")).AsString();
        const QString cfop = q.FieldByName(QStringLiteral("CFOP")).AsString();
        if (numero(cfop) == 0)
            IncluirCriticas(QStringLiteral("ITENS DE CUPOM.1"), QStringLiteral("CFOP = ") + cfop, QStringLiteral("Produto : ") + item,
                            QStringLiteral("CFOP invalido."), numero(item));
        if (execucaoPC && !vk::efd::testaNaturezaDeReceita(true, q.FieldByName(QStringLiteral("CST_PC")).AsInteger(), item,
                                                           q.FieldByName(QStringLiteral("COD_NAT_REC")).AsInteger(),
                                                           m_escritor.registros.tblB_0200))
            IncluirCriticas(QStringLiteral("ITENS DE CUPOM.2"), QStringLiteral("Produto = ") + item, QStringLiteral("Item Consolidado "),
                            QString::fromUtf8("Natureza de receita inválido."), numero(item));
    }
}

// Checks the coupon items: CFOP, item type, agreement between CFOP and CST, and the revenue nature
// in EFD-Contribuições. The numbered labels keep different kinds of finding on the same product
// apart, since the label is part of the search key.
void CriticaSped::itensCupom()
{
    // The CFOPs accepted on a coupon. The two lists below split them by tax situation; 5933 is in
    // neither, so it passes just with a situation that is not in either group tested further down.
    // A new CFOP has to go into this list and, where it applies, into one of the others.
    static const QList<int> permitidos{5101, 5102, 5103, 5104, 5115, 5405, 5656, 5667, 5933};
    static const QList<int> tributados{5101, 5102, 5103, 5104, 5115}, substituidos{5405, 5656, 5667};
    MemTable& t = m_escritor.registros.tbl_Ecf_Itens_CF;
    t.setIndexFieldNames(QString());
    for (t.First(); !t.Eof(); t.Next()) {
        m_escritor.Porcento(QLatin1Char('C'));
        const QString orig = txt(t, "cod_orig_mer"), cfop = txt(t, "cfop"), cstIcms = txt(t, "cst_icms");
        const int codigo = numero(orig);
        const QString deQuem = QStringLiteral("Produto : ") + orig + QStringLiteral(" / ") + txt(t, "desc_item");
        const int c = numero(cfop);
        // A CFOP of 0 also fails the list test below. Both use the same label and code, so an item
        // with a product code gets one row, this one.
        if (c == 0) IncluirCriticas(QStringLiteral("ITENS DE CUPOM.1"), QStringLiteral("CFOP = ") + cfop, deQuem, QStringLiteral("CFOP invalido."), codigo);
        // The type must have exactly two characters: "00" passes, while "0" or an empty text does
        // not.
        if (txt(t, "tipo_item").size() != 2)
            IncluirCriticas(QStringLiteral("ITENS DE CUPOM.2"), QStringLiteral("Tipo de item = ") + txt(t, "tipo_item"), deQuem,
                            QStringLiteral("Tipo de item Invalido."), codigo);
        if (!permitidos.contains(c)) {
            IncluirCriticas(QStringLiteral("ITENS DE CUPOM.1"), QStringLiteral("CFOP = ") + cfop, deQuem,
                            QString::fromUtf8("CFOP inválido para Item de cupom."), codigo);
        } else {
            // Skips the origin character: "060" gives 60 and "0102" gives 102, so CST and CSOSN go
            // through the same test.
            const int sit = numero(cstIcms.mid(1, 5));
            const bool tributada = QList<int>{0, 20, 40, 41, 90, 102, 103, 300, 400, 900}.contains(sit);
            const bool st = sit == 60 || sit == 500;
            // A taxed situation needs a CFOP of the taxed list, and a substituted one (60 or 500)
            // of the other. "060" with 5102 is reported, "060" with 5405 passes. A situation in
            // neither group, such as 10, is accepted with any of the permitted CFOPs.
            if ((tributada && !tributados.contains(c)) || (st && !substituidos.contains(c)))
                IncluirCriticas(QStringLiteral("ITENS DE CUPOM.1"), QStringLiteral("CFOP = ") + cfop + QStringLiteral(" x CST = ") + cstIcms,
                                deQuem, QString::fromUtf8("CFOP inválido para Item de cupom."), codigo);
        }
        if (execucaoPC && !vk::efd::testaNaturezaDeReceita(true, t.FieldByName(QStringLiteral("cst_pis")).AsInteger(), orig,
                                                           t.FieldByName(QStringLiteral("cod_nat_rec")).AsInteger(),
                                                           m_escritor.registros.tblB_0200))
            IncluirCriticas(QStringLiteral("ITENS DE CUPOM.4"), QStringLiteral("Produto = ") + orig, QStringLiteral("CF : ") + txt(t, "num_doc"),
                            QString::fromUtf8("Natureza de receita inválido."), codigo);
    }
}

// Repeats the coupon item checks on the items of the Z reductions, but asks of the CFOP just that
// it be filled: neither the list of coupon CFOPs nor the comparison with the CST is applied here.
void CriticaSped::itensReducao()
{
    MemTable& t = m_escritor.registros.tbl_Ecf_Rdz_Itens;
    t.setIndexFieldNames(QString());
    for (t.First(); !t.Eof(); t.Next()) {
        m_escritor.Porcento(QLatin1Char('C'));
        const QString orig = txt(t, "cod_orig_mer"), cfop = txt(t, "cfop");
        const int codigo = numero(orig);
        const QString deQuem = QStringLiteral("Produto : ") + orig + QStringLiteral(" / ") + txt(t, "descr_item");
        if (numero(cfop) == 0)
            IncluirCriticas(QStringLiteral("ITENS DA REDUCAO.1"), QStringLiteral("CFOP = ") + cfop, deQuem, QString::fromUtf8("CFOP inválido."), codigo);
        if (txt(t, "tipo_item").size() != 2)
            IncluirCriticas(QStringLiteral("ITENS DA REDUCAO.2"), QStringLiteral("Tipo de Item = ") + txt(t, "tipo_item"), deQuem,
                            QString::fromUtf8("Tipo de item inválido."), codigo);
        if (execucaoPC && !vk::efd::testaNaturezaDeReceita(true, t.FieldByName(QStringLiteral("cst_pis")).AsInteger(), orig,
                                                           t.FieldByName(QStringLiteral("cod_nat_rec")).AsInteger(),
                                                           m_escritor.registros.tblB_0200))
            IncluirCriticas(QStringLiteral("Item RDZ"), QStringLiteral("Produto = ") + orig, QStringLiteral("RDZ : ") + txt(t, "cod_aut_rdz"),
                            QString::fromUtf8("Natureza de receita inválido."), codigo);
    }
}

// Tests the revenue nature of the service note items in an EFD-Contribuições run; in an ICMS/IPI
// run the walk adds nothing. The CST goes through numero, so a blank one is tested as 0.
void CriticaSped::itensServico()
{
    MemTable& t = m_escritor.registros.tblB_A170;
    t.setIndexFieldNames(QString());
    for (t.First(); !t.Eof(); t.Next()) {
        m_escritor.Porcento(QLatin1Char('C'));
        const QString item = txt(t, "cod_item");
        // The product's own revenue nature.
        if (execucaoPC && !vk::efd::testaNaturezaDeReceita(true, numero(txt(t, "cst_pis")), item, -100, m_escritor.registros.tblB_0200))
            IncluirCriticas(QStringLiteral("Item NOTA Serv"), QStringLiteral("Produto = ") + item,
                            QStringLiteral("Nota Fiscal : ") + txt(t, "num_doc_not") + QStringLiteral(" Item: ") + item,
                            QString::fromUtf8("Natureza de receita inválido."), numero(item));
    }
}


// Prints the findings, or shows them when `preview` is set, one line each, breaking the page as
// needed. An empty set still gives a page with heading and footer. The walk moves the set's cursor
// and clears its index.
void imprimeCriticas(TfrmRdp& r, MemTable& criticas, const QDate& hoje, bool preview)
{
    const QString e = QStringLiteral("E");
    r.RDPAbrir(preview, 6, 160, 1, 66, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    int linha = 8;
    const auto titulo = [&] {
        r.RDPCabecalho(QStringLiteral("Relatorio de Criticas"));
        r.RDPAjustaLinha(1, QStringLiteral("Rotulo"), e);
        r.RDPAjustaLinha(15, QStringLiteral("Campo"), e);
        r.RDPAjustaLinha(35, QStringLiteral("de Quem"), e);
        r.RDPAjustaLinha(60, QStringLiteral("Problema"), e);
        r.RDPPrintAjuste(6);
        r.RDPLinha(7, 1, false, e, QString(160, QLatin1Char('-')));
        linha = 8;
    };
    titulo();
    // Removes the label and code index that IncluirCriticas leaves behind, so the report does not
    // come out sorted by it.
    criticas.setIndexFieldNames(QString());
    for (criticas.First(); !criticas.Eof(); criticas.Next()) {
        // Tested before printing, not after, so a page filled exactly to its last line does not
        // start another one unless there is a further row.
        if (linha > r.UltimaLinha) {
            r.RDPRodape();
            titulo();
        }
        r.RDPAjustaLinha(1, txt(criticas, "Rotulo"), e);
        r.RDPAjustaLinha(15, txt(criticas, "campo"), e);
        r.RDPAjustaLinha(50, txt(criticas, "item"), e);
        r.RDPAjustaLinha(100, txt(criticas, "problema"), e);
        r.RDPPrintAjuste(linha++);
    }
    // The loop writes a footer just when it changes pages; the last page gets its own here, before
    // the report is closed.
    r.RDPRodape();
    r.RDPFechar();
}

} // namespace vk::sped
