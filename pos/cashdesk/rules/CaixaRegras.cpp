/*
 * Opens, totals and closes the cash desks kept as rows of MOVCAIXA, and derives card titles and
 * department sales from their entries in HISTORICOCAIXA. An open desk carries in TIPO_CAIXA the
 * kind of user it belongs to, and closing turns that into 'F', so a search by kind finds just a
 * desk still open. usuarioCaixa settles who is working, and its answer decides which kind
 * tipoDaAbertura gives and which desks recusasDoFechamento lets that user close. abreCaixa and
 * fechaCaixa each do their work in one Operacao and report a desk number only after its commit,
 * otherwise a refusal text. The totals are computed both in SQL and in memory, and the two
 * formulas have to agree.
 */
#include "CaixaRegras.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmMovCaixa.h>
#include <data/dtmReceber.h>
#include <data/VezGerador.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <QDate>
#include <QRegularExpression>

#include <set>

namespace vk::caixa {

// A setting is on only when its text is SIM, whatever the case or outer blanks. Without a
// configuration, or with any other text, it is off, so a setting phrased as a negation leaves its
// behaviour active by default.
bool ligado(const Contexto& ctx, const char* chave)
{
    return ctx.config && ctx.config->Busca_Valor_Referencia(QLatin1String(chave)).trimmed().toUpper() == QLatin1String("SIM");
}

namespace {

// Openings (and the next desk of a closing) take turns on the one GERADOR row, held until the
// operation ends; another workstation's opening waits for it (up to five seconds).
void aguardaVez(TdtmAplicativo& api)
{
    aguardaVezGerador(api.mainDb, api.mainTx);
}

// Appends a desk of the kind with every total 0 (the caller holds its turn).
int insereCaixa(TdtmAplicativo& api, const QString& tipo, const Abertura& a)
{
    const int numero = api.BuscaGerador(QStringLiteral("GERA_NRO_CAIXA"));
    vk::db::Query q(api.mainDb, &api.mainTx);
    // Only VLR_ABE receives an amount. A desk opened with 100.00 therefore shows VLR_FEC 0 until
    // SomaMovimento or the closing computes it.
    q.setSql(QStringLiteral(
        "INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, DATA_AB, DATA_CAI, HORA_AB, OPERADOR, VLR_ABE, VLR_ENT, VLR_SAI, VLR_FEC, "
        "VEN_VIS, VEN_PRA, VLR_CRE, VLR_CHE, VLR_CHE_P, VLR_CARTAO, SOMA_VEN, EST_CRE, EST_VEN, VEN_TIC, VEN_OUT, VLR_PAG, EST_PAG, "
        "VLR_CARTAO_DEB, BAIXA_CREDITO, VLR_TROCO_AMIGO) VALUES (:n, :t, :ab, :cai, :h, :op, :v, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
        "0, 0, 0, 0, 0, 0, 0)"));
    // The texts are cut to what is stored: "08:30:15" becomes "08:30", and the operator is
    // trimmed, put in capitals and limited to 30 characters.
    q.setParams({{QStringLiteral("n"), numero},
                 {QStringLiteral("t"), tipo},
                 {QStringLiteral("ab"), a.dataAbertura},
                 {QStringLiteral("cai"), a.dataCaixa},
                 {QStringLiteral("h"), a.hora.left(5)},
                 {QStringLiteral("op"), a.operador.trimmed().toUpper().left(30)},
                 {QStringLiteral("v"), QVariant::fromValue(a.valor)}});
    q.ExecSQL();
    return numero;
}

// A column that yields no number counts as 0, so one empty field does not spoil a sum.
vk::Decimal dec(const QVariant& v)
{
    return vk::decimalOf(v).value_or(vk::Decimal());
}

} // namespace

UsuarioCaixa usuarioCaixa(const Contexto& ctx)
{
    UsuarioCaixa u;
    u.nome = ctx.gerencia ? ctx.gerencia->Usuario : QString();
    // Without the cash module the user is treated as an ordinary one, not as a manager.
    const TdtmMovCaixa* mov = ctx.atual(&Contexto::movCaixa);
    u.gerente = mov && mov->UsuarioGerente;
    // The manager role wins over the per-user setting: a manager is never tied to a desk kind of
    // their own, and tipoUsuario is looked up only for the users who are.
    u.porUsuario = ligado(ctx, "chk_ctrl_cx_p_Usu") && !u.gerente;
    if (u.porUsuario)
        u.tipoUsuario = ConfigGeralListas::Busca_Nro_Caixa(ctx.modAplicativo(), u.nome);
    return u;
}

// The order of the tests matters. A per-user desk kind comes first, then the second operator's
// "2", which applies even to a manager, and only then "G" for a manager or "A" for anyone else.
QString tipoDaAbertura(const UsuarioCaixa& u, bool segundoOperador)
{
    if (u.porUsuario)
        return u.tipoUsuario;
    if (segundoOperador)
        return QStringLiteral("2");
    return u.gerente ? QStringLiteral("G") : QStringLiteral("A");
}

// Returns the number of an open desk of this kind, or 0 when there is none; abreCaixa and
// fechaCaixa use the 0 as their permission to insert.
int caixaAberto(TdtmAplicativo& api, const QString& tipo)
{
    const QVariantMap l = api.primeiraLinha(QStringLiteral("MOVCAIXA"), QStringLiteral("TIPO_CAIXA = :t"), {{QStringLiteral("t"), tipo}},
                                            QStringLiteral("NRO_CAI"), QStringLiteral("NRO_CAI"));
    return l.isEmpty() ? 0 : l.value(QStringLiteral("NRO_CAI")).toInt();
}

// Gathers every reason instead of stopping at the first. An opening amount of 0.00 is accepted and
// -0.01 is refused. abreCaixa does not run these checks itself, so its caller has to do so
// beforehand.
QStringList recusasDaAbertura(const Abertura& a)
{
    QStringList r;
    if (a.valor < vk::Decimal())
        r << QString::fromUtf8("Valor do caixa não informado");
    if (a.operador.trimmed().isEmpty())
        r << QString::fromUtf8("Operador do caixa não informado");
    return r;
}

Resultado abreCaixa(const Contexto& ctx, const QString& tipo, const Abertura& a, const QString& recusaAberto)
{
    Resultado r;
    Operacao op(ctx);
    TdtmAplicativo& api = op.aplicativo();
    // The turn must be held before looking for an open desk. If the order were reversed, two
    // workstations could both find none and each insert one.
    aguardaVez(api);
    if (caixaAberto(api, tipo) > 0) {
        r.recusa = recusaAberto;
        return r;
    }
    const int numero = insereCaixa(api, tipo, a);
    if (!op.commit()) {
        r.recusa = op.erro();
        return r;
    }
    // The number is handed over only once the commit has succeeded, so a caller never receives the
    // number of a desk that was not stored.
    r.numero = numero;
    return r;
}

// Gives at most one reason, the first that applies. The closed state is tested first, so a closed
// desk gets its own message whoever asks. An ordinary user may close "A" or a single digit from 1
// to 9, such as the second operator's "2", but not "G". The kind must arrive trimmed, because it
// is compared exactly.
QStringList recusasDoFechamento(const UsuarioCaixa& u, const QString& tipo)
{
    QStringList r;
    if (tipo == QLatin1String("F"))
        r << QString::fromUtf8("Este caixa já está fechado.");
    else if (u.porUsuario && tipo != u.tipoUsuario)
        r << QString::fromUtf8("Você não pode fechar o caixa do outro usuário");
    else if (u.gerente && tipo != QLatin1String("G"))
        r << QString::fromUtf8("Você não pode fechar o caixa balcão");
    else if (!u.gerente && !u.porUsuario && !QRegularExpression(QStringLiteral("^[A1-9]$")).match(tipo).hasMatch())
        r << QString::fromUtf8("Você não pode fechar o caixa gerente");
    return r;
}

// Refreshes the balance and the sales total of all desks not marked 'F'; closed desks keep the
// figures of their closing. The sums rely on insereCaixa having filled each of these columns,
// since in SQL a single null makes the whole sum null.
void SomaMovimento(TdtmAplicativo& api)
{
    Operacao op({.aplicativo = &api});
    op.aplicativo().UPDATEFILE(QStringLiteral("MOVCAIXA"),
                   QStringLiteral(" vlr_fec = (vlr_abe + vlr_ent - Vlr_sai ) ,  Soma_Ven = ( Ven_Vis + Ven_Pra + Vlr_Che + Vlr_Che_p +  "
                                  "Ven_Tic + Vlr_cartao + Vlr_cartao_deb + Ven_Out )"),
                   QStringLiteral("TIPO_CAIXA <> 'F'"));
    op.commit().exige();
}

// Computes in memory the same two sums that SomaMovimento writes, so a column added to one belongs
// in the other too. An opening of 100.00 with 250.50 in and 80.00 out gives a balance of 270.50.
// The sales total is separate and does not enter the balance. An unknown desk number gives zeros.
SaldosCaixa saldosDoCaixa(TdtmAplicativo& api, int nroCaixa)
{
    const QVariantMap c = api.primeiraLinha(QStringLiteral("MOVCAIXA"), QStringLiteral("NRO_CAI = :n"), {{QStringLiteral("n"), nroCaixa}});
    const auto v = [&](const char* col) { return dec(c.value(QLatin1String(col))); };
    SaldosCaixa s;
    s.saldo = ArredondaCasas(2, v("VLR_ABE") + v("VLR_ENT") - v("VLR_SAI"));
    s.vendas = ArredondaCasas(2, v("VEN_VIS") + v("VEN_PRA") + v("VLR_CHE") + v("VLR_CHE_P") + v("VEN_TIC") + v("VLR_CARTAO")
                                     + v("VLR_CARTAO_DEB") + v("VEN_OUT"));
    return s;
}

// Nets one card's entries on a desk: kinds 18 and 25 add, 19 and 26 subtract, in the value and in
// the count alike. Sales of 50.00 and 30.00 with one entry of 30.00 of kind 19 give a total of
// 50.00 and 2 - 1 = 1 transaction. When one half has no entries its sum is null, which the outer
// SUM ignores.
TotalCartao totalCartao(TdtmAplicativo& api, int nroCaixa, int codCartao)
{
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(QStringLiteral("SELECT SUM(VLR), SUM(QTD) FROM (\n"
                            "SELECT SUM(VLR_LAN) VLR, COUNT(*) QTD FROM HISTORICOCAIXA\n"
                            " WHERE NRO_CAI = :n AND COD_CARTAO = :c AND TIP_LAN IN (18, 25)\n"
                            "UNION ALL\n"
                            "SELECT -SUM(VLR_LAN), -COUNT(*) FROM HISTORICOCAIXA\n"
                            " WHERE NRO_CAI = :n AND COD_CARTAO = :c AND TIP_LAN IN (19, 26))"));
    q.setParams({{QStringLiteral("n"), nroCaixa}, {QStringLiteral("c"), codCartao}});
    q.Open();
    TotalCartao t;
    if (!q.Eof()) {
        t.total = q.Fields(0).AsDecimal();
        t.transacoes = q.Fields(1).AsInteger();
    }
    return t;
}

vk::Decimal liquidoCartao(const TotalCartao& t, const vk::Decimal& taxaJur, const vk::Decimal& taxaAdm)
{
    const vk::Decimal tarifa = taxaJur > vk::Decimal() ? ArredondaCasas(2, taxaJur * vk::Decimal(t.transacoes)) : vk::Decimal();
    const vk::Decimal adm = taxaAdm > vk::Decimal() ? ArredondaCasas(2, PorCento(t.total, taxaAdm)) : vk::Decimal();
    return ArredondaCasas(2, t.total - tarifa - adm);
}

namespace {

// One receivable title per card company with a positive net total on the desk.
void gravacartaoreceber(const Contexto& ctx, Operacao& op, int nroCaixa, const QDate& diaCaixa)
{
    // Both modules come from the caller's Operacao, so the titles are committed together with the
    // closing and not on their own.
    TdtmAplicativo& api = op.aplicativo();
    TdtmReceber& receber = op.receber();
    const QString empresa = ctx.gerencia ? QString::number(ctx.gerencia->CodigoEmpresa()) : QStringLiteral("1");
    for (const QVariantMap& cartao : api.linhas(QStringLiteral("CARTAO_CREDITO"), QStringLiteral("COD_CAR > 0"), {}, QStringLiteral("COD_CAR"))) {
        const TotalCartao t = totalCartao(api, nroCaixa, cartao.value(QStringLiteral("COD_CAR")).toInt());
        // The test looks at the total before fees: a card whose sales were fully reversed gets no
        // title.
        if (t.total <= vk::Decimal())
            continue;
        const vk::Decimal liquido = liquidoCartao(t, dec(cartao.value(QStringLiteral("TAXA_JUR"))), dec(cartao.value(QStringLiteral("TAXA_ADM"))));
        const int cliente = cartao.value(QStringLiteral("CLI_CAR")).toInt();
        const QString nome = receber.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), cliente}},
                                                   QStringLiteral("NOME"))
                                 .value(QStringLiteral("NOME"))
                                 .toString()
                                 .left(50);
        // The term runs from the desk's own date, not from the day it is closed: a desk of 10
        // March with 30 days falls due on 9 April.
        const QDate vencimento = diaCaixa.addDays(cartao.value(QStringLiteral("DIAS_VENC")).toInt());
        const QString valor = liquido.toString();
        // The list alternates column and value, so entries must be added or removed in pairs. The
        // date columns are written month first, while the date inside NRO_TIT is day first. The
        // net value goes into the instalment, the balance and the title alike, as there is a
        // single instalment.
        receber.INSERTFILE(QStringLiteral("CONTASARECEBER"), {
            QStringLiteral("COD_CLI"), QString::number(cliente),
            QStringLiteral("NRO_TIT"), QStringLiteral("CX - ") + QString::number(nroCaixa) + QLatin1Char(' ') + diaCaixa.toString(QStringLiteral("dd/MM/yyyy")),
            QStringLiteral("DATA_EMI"), diaCaixa.toString(QStringLiteral("MM/dd/yyyy")),
            QStringLiteral("NRO_PAR"), QStringLiteral("1"),
            QStringLiteral("DATA_VEN"), vencimento.toString(QStringLiteral("MM/dd/yyyy")),
            QStringLiteral("VLR_PAR"), valor,
            QStringLiteral("VLR_SALDO"), valor,
            QStringLiteral("VLR_TIT"), valor,
            QStringLiteral("BOL_REC"), QStringLiteral("F"),
            QStringLiteral("NOM_CLI"), nome,
            QStringLiteral("SELECBOL"), QStringLiteral("F"),
            QStringLiteral("CHEQUES"), QStringLiteral("F"),
            QStringLiteral("COD_VEN"), QStringLiteral("0"),
            QStringLiteral("TOT_PAR"), QStringLiteral("1"),
            QStringLiteral("TAX_JDIA"), QStringLiteral("0"),
            QStringLiteral("TIPO_OP"), QStringLiteral("CF"),
            QStringLiteral("NUMERO_OP"), QString::number(nroCaixa),
            QStringLiteral("NUMERO_CX"), QString::number(nroCaixa),
            QStringLiteral("COD_EMP"), empresa,
            QStringLiteral("VLR_JDIA"), QStringLiteral("0"),
        });
    }
}

} // namespace

// Locks the desk, checks the user's right, stores the totals with the 'F', opens the next desk if
// the settings want it, writes the card titles and commits once. A refusal returns before anything
// is written.
Resultado fechaCaixa(const Contexto& ctx, const UsuarioCaixa& u, int nroCaixa, const Fechamento& f)
{
    Resultado r;
    Operacao op(ctx);
    TdtmAplicativo& api = op.aplicativo();
    if (ligado(ctx, "chkCartaocredito"))
        op.receber(); // every database is joined before anything is written
    // The desk's row is held for the closing: a second workstation closing it meanwhile waits
    // and then finds it closed.
    vk::db::Query trava(api.mainDb, &api.mainTx);
    trava.setSql(QStringLiteral("SELECT TIPO_CAIXA, DATA_CAI FROM MOVCAIXA WHERE NRO_CAI = :n WITH LOCK"));
    trava.setParam(QStringLiteral("n"), nroCaixa);
    trava.Open();
    if (trava.Eof()) {
        r.recusa = QString::fromUtf8("Caixa não encontrado.");
        return r;
    }
    const QString tipo = trava.FieldByName(QStringLiteral("TIPO_CAIXA")).AsString().trimmed();
    const QDate dia = trava.FieldByName(QStringLiteral("DATA_CAI")).AsDate();
    trava.Close();
    // The right to close is judged on the kind just read under the lock, not on what the caller
    // last saw, so a desk closed in the meantime is refused here.
    if (const QStringList recusas = recusasDoFechamento(u, tipo); !recusas.isEmpty()) {
        r.recusa = recusas.join(QLatin1Char('\n'));
        return r;
    }
    const SaldosCaixa s = saldosDoCaixa(api, nroCaixa);
    // This has to come before the search for an open desk further down: while the row still had
    // its old kind, caixaAberto would find this very desk and no next one would be opened.
    api.UPDATEFILE(QStringLiteral("MOVCAIXA"), QStringLiteral("TIPO_CAIXA = 'F', VLR_FEC = :f, SOMA_VEN = :s, DATA_FE = :d, HORA_FE = :h"),
                   QStringLiteral("NRO_CAI = :n"),
                   {{QStringLiteral("f"), QVariant::fromValue(s.saldo)},
                    {QStringLiteral("s"), QVariant::fromValue(s.vendas)},
                    {QStringLiteral("d"), f.data},
                    {QStringLiteral("h"), f.hora.left(5)},
                    {QStringLiteral("n"), nroCaixa}});
    // The two settings work in opposite directions. Kind "A" is followed by a new desk unless
    // chk_cx_NAO_Abre_aut is on, other kinds only when chk_cx_PU_Abre_aut is on, and a manager's
    // closing never opens one.
    const bool abreProximo = !u.gerente
        && (tipo == QLatin1String("A") ? !ligado(ctx, "chk_cx_NAO_Abre_aut") : ligado(ctx, "chk_cx_PU_Abre_aut"));
    // The next desk keeps the kind and starts with the balance just closed: 270.50 at closing
    // becomes its opening amount. It is opened on the closing date but belongs to the day
    // dataProximo.
    if (abreProximo) {
        aguardaVez(api);
        // Another workstation may have opened a desk of the kind meanwhile: it stays the one.
        if (caixaAberto(api, tipo) == 0)
            insereCaixa(api, tipo, {f.data, f.dataProximo, f.hora, f.operadorProximo, s.saldo});
    }
    if (ligado(ctx, "chkCartaocredito"))
        gravacartaoreceber(ctx, op, nroCaixa, dia);
    if (!op.commit()) {
        r.recusa = op.erro();
        return r;
    }
    // The number returned is that of the closed desk, even when a new one was opened.
    r.numero = nroCaixa;
    return r;
}

// Finds the coupon number in an entry's text, or 0 if there is none. With the prefix "V.Vista ",
// the text "V.Vista 1234" gives 1234. Failing a known prefix, it tries the number after the last "
// / " and then the one after the first word.
int cupomDoLancamento(const QString& historico, const QStringList& prefixos)
{
    static const QRegularExpression digitos(QStringLiteral("^\\s*(\\d+)"));
    for (const QString& p : prefixos) {
        // An empty prefix is skipped because every text starts with it.
        if (!p.isEmpty() && historico.startsWith(p, Qt::CaseInsensitive)) {
            const auto m = digitos.match(historico.mid(p.size()));
            // A matching prefix settles the answer: if no digits follow, the result is 0 and the
            // other forms are not tried. Cutting to nine digits keeps the number within an int.
            return m.hasMatch() ? m.captured(1).left(9).toInt() : 0;
        }
    }
    // The last separator counts, so "A / 55 / 78" gives 78. If no number follows it, the search
    // goes on to the form below.
    if (const int barra = historico.lastIndexOf(QStringLiteral(" / ")); barra >= 0) {
        const auto m = digitos.match(historico.mid(barra + 3));
        if (m.hasMatch())
            return m.captured(1).left(9).toInt();
    }
    static const QRegularExpression aposPalavra(QStringLiteral("^\\S+\\s+(\\d+)"));
    const auto m = aposPalavra.match(historico);
    return m.hasMatch() ? m.captured(1).left(9).toInt() : 0;
}

// Gives the beginnings that a sale entry of this kind may have, for cupomDoLancamento to strip.
// Any other kind gets an empty list, which leaves only the general forms.
QStringList prefixosDeVenda(TdtmAplicativo& api, int tipo, int codCartao, const QString& nomeOutros)
{
    switch (tipo) {
    case 3: return {QStringLiteral("V.Vista ")};
    case 4: return {QStringLiteral("V.Prazo ")};
    case 10: return {QStringLiteral("V.Cheque ")};
    case 11: return {QString::fromUtf8("V.Cheque_Pré ")};
    case 12: return {QStringLiteral("V.Ticket ")};
    case 13: return {QStringLiteral("V.") + nomeOutros + QLatin1Char(' ')};
    case 18:
    case 25: {
        QStringList p{tipo == 18 ? QString::fromUtf8("V.Cartão Crédito ") : QString::fromUtf8("V.Cartão Débito ")};
        // Card entries may also carry the card's name. It belongs to the prefix so that digits in
        // it are not taken for the coupon: for a card named "24H", "V.Credito 24H 1500" gives
        // 1500, where the general form would read 24.
        if (codCartao > 0) {
            const QString nome = api.primeiraLinha(QStringLiteral("CARTAO_CREDITO"), QStringLiteral("COD_CAR = :c"),
                                                   {{QStringLiteral("c"), codCartao}}, QStringLiteral("NOM_CAR"))
                                     .value(QStringLiteral("NOM_CAR"))
                                     .toString()
                                     .trimmed();
            p << (tipo == 18 ? QStringLiteral("V.Credito ") : QStringLiteral("V.Debito ")) + nome + QLatin1Char(' ');
        }
        return p;
    }
    default: return {};
    }
}

// Adds up what one department sold on a desk. The entries carry no department, so it collects
// their coupon numbers first and then sums the items of those coupons.
vk::Decimal vendaDoDepartamento(TdtmAplicativo& api, int nroCaixa, int codDepartamento, const QString& nomeOutros)
{
    const QDate abertura = api.primeiraLinha(QStringLiteral("MOVCAIXA"), QStringLiteral("NRO_CAI = :n"), {{QStringLiteral("n"), nroCaixa}},
                                             QStringLiteral("DATA_AB"))
                               .value(QStringLiteral("DATA_AB"))
                               .toDate();
    // A set, because a coupon paid partly in cash and partly by card has two entries, and its
    // items must be summed once.
    std::set<int> cupons;
    // These kinds are the ones prefixosDeVenda knows; a kind added here needs its prefix there.
    for (const QVariantMap& h : api.linhas(QStringLiteral("HISTORICOCAIXA"), QStringLiteral("NRO_CAI = :n AND TIP_LAN IN (3, 4, 10, 11, 12, 13, 18, 25)"),
                                           {{QStringLiteral("n"), nroCaixa}}, QStringLiteral("TIP_LAN"))) {
        const int tipo = h.value(QStringLiteral("TIP_LAN")).toInt();
        const int cupom = cupomDoLancamento(h.value(QStringLiteral("HIS_CAI")).toString(),
                                            prefixosDeVenda(api, tipo, h.value(QStringLiteral("COD_CARTAO")).toInt(), nomeOutros));
        // 0 means that no number was found in the text, and such an entry adds nothing to the
        // total.
        if (cupom > 0)
            cupons.insert(cupom);
    }
    vk::Decimal total;
    vk::db::Query q(api.mainDb, &api.mainTx);
    // The date limit leaves out items with the same coupon number from before the desk was opened.
    // COALESCE makes a coupon without items of the department count as 0 instead of null.
    q.setSql(QStringLiteral("SELECT COALESCE(SUM(i.SUB_TOT), 0) FROM ITENSCUPOM i JOIN MERCADORIAS m ON m.COD_RED = i.COD_MER\n"
                            "WHERE i.NRO_CUPOM = :c AND i.DATA_CUPOM >= :ab AND m.DEP_MER = :d"));
    for (int cupom : cupons) {
        q.Close();
        q.setParams({{QStringLiteral("c"), cupom}, {QStringLiteral("ab"), abertura}, {QStringLiteral("d"), codDepartamento}});
        q.Open();
        total = total + q.Fields(0).AsDecimal();
    }
    return total;
}

} // namespace vk::caixa
