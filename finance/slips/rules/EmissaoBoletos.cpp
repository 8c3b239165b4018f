/*
 * Finds instalments that have no bank slip, issues slips for the chosen ones in a single database
 * operation, and words their instruction lines. SelecionarBoletos builds the list; GeraBoletos
 * takes it with a context already filled by carregaContextoBanco, whose remittance must be open.
 * For each chosen title GeraBoletos locks the instalment, checks it again, gets the codes from
 * GerarNossoNumero and inserts the slip; titles leave the list only after the commit.
 * TitulosSemBoleto tells GeraBoletos and BoletosSemVenda which invoices are no sale, and remembers
 * its answers. The last functions offer the banks to issue through and read a choice back.
 */
#include "EmissaoBoletos.h"

#include "CodigosBoleto.h"
#include "ConfigBoletos.h"

#include <base/frmfuncvkq.h>
#include <core/rules/SituacaoNfe.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>
#include <platform/db/ValueCheck.h>

namespace vk::boletos {

namespace {

// The earliest due date GeraBoletos accepts; an invalid or earlier one gets a message and no slip.
const QDate kDataBase(1997, 10, 7);

// A setting's text, of the wallet for the banks kept per wallet.
QString T(TfrmConfigBoletos& config, const ContextoBanco& ctx, const QString& sufixo)
{
    // Both helpers normalise the number themselves, so a context holding 133 would still read the
    // CRS_ keys of its wallet.
    const QString k = prefixoDoBanco(ctx.Banco_Selecionado) + sufixo;
    return porCarteira(ctx.Banco_Selecionado) ? config.Busca_Valor_Referencia_Carteira(ctx.Carteira, k)
                                              : config.Busca_Valor_Referencia(k);
}

// "0" + the text as a number; empty counts 0. Nothing when it is no number.
std::optional<vk::Decimal> numero(const QString& texto)
{
    // The same tests as Leitor::R makes, but the caller gets an empty optional instead of an
    // exception, since GeraBoletos answers through r.recusa.
    if (texto.trimmed() != texto || texto.startsWith(QLatin1Char('-')) || texto.startsWith(QLatin1Char('+'))) return {};
    return vk::Decimal::fromString(QStringLiteral("0") + texto);
}

// Follows the rule of Leitor::I: up to 17 typed digits, an empty text is 0, and a sign, blank or
// letter gives nothing.
std::optional<qint64> inteiro(const QString& texto)
{
    const QString d = QStringLiteral("0") + texto;
    if (d.size() > 18) return {};
    for (const QChar c : d)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
    return d.toLongLong();
}

// The same sentence carregaContextoBanco returns, so the user sees one wording wherever a bad
// setting is met; keep the two alike.
QString naoNumero(const QString& chave, const QString& valor)
{
    return QStringLiteral("A configuração %1 deve ser um número, e não \"%2\". Corrija-a na configuração de boletos.")
        .arg(chave, valor);
}

QString S(const vk::Decimal& v) { return v.toShortString(); }

// Only the start of a sentence: each caller adds what happened to the instalment, beginning with a
// space.
QString parcelaTexto(const TituloBoleto& t)
{
    return QStringLiteral("A parcela %1 do título %2 de %3").arg(t.parcela).arg(t.nro_tit, t.CLIENTE);
}

bool conflito(const vk::db::DbError& e) { return e.isLockConflict(); }

// The conditions of one sale or title, as the direct issue and the selection name them.
QString condicaoDaVenda(const QString& alias, int numero_op, const QString& tipo_op, bool pelaOperacao, QVariantMap& p)
{
    // The text is added to a WHERE that already has a condition, hence the leading AND. The
    // operation's values are bound in p here, but :tit is only named: the caller must bind it when
    // pelaOperacao is false.
    QString w;
    if (pelaOperacao) {
        w += QStringLiteral(" AND %1.NUMERO_OP = :op AND %1.TIPO_OP = :tipo").arg(alias);
        p.insert(QStringLiteral("op"), numero_op);
        p.insert(QStringLiteral("tipo"), tipo_op);
    } else {
        w += QStringLiteral(" AND %1.NRO_TIT = :tit").arg(alias);
        if (numero_op > 0) {
            w += QStringLiteral(" AND %1.NUMERO_OP = :op").arg(alias);
            p.insert(QStringLiteral("op"), numero_op);
        }
    }
    return w;
}

} // namespace

// Writes comma thousands and a dot before the cents, whatever the system's locale: 1234567.891 is
// rounded to 1234567.89 and becomes 1,234,567.89.
QString FormataValorBoleto(const vk::Decimal& valor)
{
    QString t = valor.round(2, vk::Rounding::HalfAwayFromZero).toString();
    const bool negativo = t.startsWith(QLatin1Char('-'));
    // The sign is taken off before grouping, or -123 would count as four characters and become
    // -,123.
    if (negativo) t.remove(0, 1);
    QString parteInteira = t.section(QLatin1Char('.'), 0, 0);
    // Goes from the right, so a comma already placed does not move the positions still to come: in
    // 1234567 they go in at 4 and then at 1.
    for (qsizetype i = parteInteira.size() - 3; i > 0; i -= 3) parteInteira.insert(i, QLatin1Char(','));
    return (negativo ? QStringLiteral("-") : QString()) + parteInteira + QLatin1Char('.') + t.section(QLatin1Char('.'), 1, 1);
}

// Works in two ways. With a client code it is the direct issue of one sale or title, and the date
// and client filters of f are ignored; with code 0 those filters make the list. The invoice lists
// in f are used in both. Nothing is locked here, so GeraBoletos looks at each chosen title again.
std::vector<TituloBoleto> SelecionarBoletos(TdtmReceber& receber, int banco, int cod_cli, int numero_op,
                                            const QString& nro_tit, const QString& tipo_op, const FiltrosBoletos& f)
{
    QString w = QStringLiteral("(r.COD_CLI > 0)");
    QVariantMap p;
    if (cod_cli != 0) {
        w += QStringLiteral(" AND (r.COD_CLI = :cli)");
        p.insert(QStringLiteral("cli"), cod_cli);
        // The operation number alone is not enough to name a sale: it is paired with the operation
        // type or, when that is empty, with the title number. Without an operation number the
        // title number decides alone.
        if (numero_op > 0) {
            w += QStringLiteral(" AND (r.NUMERO_OP = :op)");
            p.insert(QStringLiteral("op"), numero_op);
            if (!tipo_op.isEmpty()) {
                w += QStringLiteral(" AND (r.TIPO_OP = :tipo)");
                p.insert(QStringLiteral("tipo"), tipo_op);
            } else {
                w += QStringLiteral(" AND (r.NRO_TIT = :tit)");
                p.insert(QStringLiteral("tit"), nro_tit);
            }
        } else {
            w += QStringLiteral(" AND (r.NRO_TIT = :tit)");
            p.insert(QStringLiteral("tit"), nro_tit);
        }
    } else {
        // Both ends of the period are included; a filter that is off adds neither text nor
        // parameter.
        if (f.porEmissao) {
            w += QStringLiteral(" AND (r.DATA_EMI >= :e1) AND (r.DATA_EMI <= :e2)");
            p.insert(QStringLiteral("e1"), f.emissaoDe);
            p.insert(QStringLiteral("e2"), f.emissaoAte);
        }
        if (f.porVencimento) {
            w += QStringLiteral(" AND (r.DATA_VEN >= :v1) AND (r.DATA_VEN <= :v2)");
            p.insert(QStringLiteral("v1"), f.vencimentoDe);
            p.insert(QStringLiteral("v2"), f.vencimentoAte);
        }
        if (f.cliente > 0) {
            w += QStringLiteral(" AND (r.COD_CLI = :fcli)");
            p.insert(QStringLiteral("fcli"), f.cliente);
        }
    }
    vk::db::Query q(receber.mainDb,
                    QStringLiteral("SELECT b.CHAVEBOLETO, r.NOM_CLI, r.COD_CLI, r.DATA_EMI, r.COD_BARRAS, r.NRO_TIT, r.VLR_PAR, "
                                   "r.VLR_SALDO, r.DATA_VEN, r.TOT_PAR, r.NRO_PAR, r.VLR_TIT, r.TIPO_OP, r.NUMERO_OP, r.NUMERO_CX "
                                   "FROM CONTASARECEBER r LEFT JOIN BOLETOS b ON r.COD_BARRAS = b.CHAVEBOLETO WHERE ") +
                        w + QStringLiteral(" ORDER BY r.NOM_CLI, r.NRO_TIT, r.NRO_PAR"),
                    p);
    std::vector<TituloBoleto> lista;
    for (q.Open(); !q.Eof(); q.Next()) {
        // The left join keeps instalments without a slip, whose CHAVEBOLETO is null; a key above 0
        // is a slip already made, and the row is dropped.
        if (q.FieldByName(QStringLiteral("CHAVEBOLETO")).AsInteger() > 0) continue;
        TituloBoleto t;
        t.CLIENTE = q.FieldByName(QStringLiteral("NOM_CLI")).AsString();
        t.COD_CLI = q.FieldByName(QStringLiteral("COD_CLI")).AsInteger();
        t.DATA_EMI = q.FieldByName(QStringLiteral("DATA_EMI")).value().toDate();
        // Despite its name, NRO_PED holds COD_BARRAS, the key of the instalment. GeraBoletos locks
        // the row by it and, except for Cressol, makes it the key of the slip.
        t.NRO_PED = q.FieldByName(QStringLiteral("COD_BARRAS")).AsInteger();
        t.nro_tit = q.FieldByName(QStringLiteral("NRO_TIT")).AsString();
        // A partly received instalment is charged its open balance.
        const vk::db::Field saldo = q.FieldByName(QStringLiteral("VLR_SALDO"));
        // Only a null balance falls back to the full instalment. A balance of 0 is kept, and
        // GeraBoletos then answers that nothing is open.
        t.VLR_PAR = saldo.value().isNull() ? q.FieldByName(QStringLiteral("VLR_PAR")).AsDecimal() : saldo.AsDecimal();
        t.DATA_VEN = q.FieldByName(QStringLiteral("DATA_VEN")).value().toDate();
        t.vencimento = t.DATA_VEN;
        // In a direct issue the titles come already chosen; in a filtered list the user chooses
        // them.
        t.SELECAO = cod_cli > 0;
        // NRO_PARC is how many instalments the title has, and parcela is which one this is.
        t.NRO_PARC = q.FieldByName(QStringLiteral("TOT_PAR")).AsInteger();
        t.parcela = q.FieldByName(QStringLiteral("NRO_PAR")).AsInteger();
        t.vlr_tit = q.FieldByName(QStringLiteral("VLR_TIT")).AsDecimal();
        t.nro_Banco = banco;
        const QString tipoOp = q.FieldByName(QStringLiteral("TIPO_OP")).AsString();
        const int numeroOp = q.FieldByName(QStringLiteral("NUMERO_OP")).AsInteger();
        const int numeroCx = q.FieldByName(QStringLiteral("NUMERO_CX")).AsInteger();
        t.nfePendente = vk::vendas::tituloDasNotas(f.nfePendentes, tipoOp, numeroOp, numeroCx, t.COD_CLI);
        t.nfeSemEfeito = vk::vendas::tituloDasNotas(f.nfeSemEfeito, tipoOp, numeroOp, numeroCx, t.COD_CLI);
        // Such a title stays visible in the list but loses its mark, even in a direct issue.
        if (t.semBoleto()) t.SELECAO = false;
        lista.push_back(t);
    }
    return lista;
}

// What taxa means depends on linha: a percentage for "JUROS" and "MULTA", an amount of money for
// "VALORBOLETO", and unused for the others. An empty answer means that the line is not printed.
// ctx must be the filled context of the bank, since some wordings depend on its layout or protest
// code.
QString BuscaInstrucoesBoleto(const ContextoBanco& ctx, TfrmConfigBoletos& config, const QString& linha,
                              const vk::Decimal& taxa, const vk::Decimal& valor)
{
    const int banco = bancoNormalizado(ctx.Banco_Selecionado);
    if (prefixoDoBanco(banco).isEmpty()) return {};
    const QString l = linha.toUpper();
    // The free lines come straight from the settings LIN1 to LIN3: "L2" for Caixa reads CEF_LIN2
    // of the wallet.
    if (l == QLatin1String("L1") || l == QLatin1String("L2") || l == QLatin1String("L3"))
        return T(config, ctx, QStringLiteral("LIN") + l.mid(1));

    // These four banks state interest and fine as amounts of money instead of percentages of the
    // title.
    const bool bradescos = banco == Bradesco || banco == Cressol || banco == HSBC || banco == Itau;
    // The percentage taken of the instalment, in cents: a rate of 0.33 on 200.00 gives 0.66.
    const vk::Decimal A = ArredondaCasas(2, PorCento(valor, taxa));
    // A line needs both a rate above 0 and its print switch at "SIM"; with a rate of 0 the switch
    // is not even read.
    const auto liga = [&](const char* chave) { return taxa.sign() > 0 && T(config, ctx, QLatin1String(chave)) == QLatin1String("SIM"); };
    if (l == QLatin1String("JUROS")) {
        if (!liga("PRINTJUROS")) return {};
        // Thirty daily rates, so 0.1 a day is told as 3 a month. Banco do Brasil cannot use this:
        // its monthly 1 becomes 0.03 a day once rounded, and thirty times that is only 0.9, so its
        // line reads the setting again.
        const QString porMes = QStringLiteral("Juros de ") + S(taxa * vk::Decimal(30)) + QStringLiteral("% ao mês após o Vencimento");
        const QString porDia = QStringLiteral("Juros de ") + S(taxa) + QStringLiteral("% ao dia após o Vencimento");
        const QString mora = QStringLiteral("Após vencimento cobrar mora diaria de R$ ") + FormataValorBoleto(A);
        // Banco do Brasil's rate is kept per month: the line tells it as typed.
        if (banco == BancoDoBrasil)
            return QStringLiteral("Juros de ") + S(numero(T(config, ctx, QStringLiteral("JA"))).value_or(vk::Decimal())) +
                   QStringLiteral("% ao mês após o Vencimento");
        if (banco == Santander) return porDia;
        // Caixa's wording follows the layout: SICOB tells the rate per month, another layout per
        // day.
        if (banco == Caixa) return ctx.Layout_Cef == QLatin1String("SICOB") ? porMes : porDia;
        if (bradescos) return QStringLiteral("Apos o vencimento cobrar juros de R$ ") + FormataValorBoleto(A) + QStringLiteral(" ao dia.");
        return mora; // Banrisul, Sicredi, Sicoob
    }
    if (l == QLatin1String("MULTA")) {
        if (!liga("PRINTMULTA")) return {};
        // HSBC is also in bradescos, so its own wording has to be tested first.
        if (banco == HSBC) return QStringLiteral("Multa de  R$  ") + FormataValorBoleto(A) + QStringLiteral(" após o vencimento");
        if (bradescos) return QStringLiteral("Após vencimento cobrar multa de  R$  ") + FormataValorBoleto(A);
        return QStringLiteral("Após vencimento cobrar multa de ") + FormataValorBoleto(taxa) + QStringLiteral(" %");
    }
    if (l == QLatin1String("VALORBOLETO")) {
        // Here taxa is the slip fee itself, which is why it is printed as money without using
        // valor.
        if (!liga("PRINTVLRBOL")) return {};
        return QStringLiteral("Valor do boleto incluso R$ ") + FormataValorBoleto(taxa);
    }
    if (l == QLatin1String("PROTESTO")) {
        const QString D = T(config, ctx, QStringLiteral("DP"));
        const auto dias = inteiro(D);
        // A DP that is no number only leaves the line out here; GeraBoletos has refused the run
        // before it gets this far. The days are printed as typed, so "05" stays 05.
        if (!dias || *dias <= 0 || T(config, ctx, QStringLiteral("PRINTPROTESTO")) != QLatin1String("SIM")) return {};
        switch (banco) {
        case BancoDoBrasil: return QStringLiteral("Protestar no ") + D + QStringLiteral("º dia util após o vencimento");
        case Santander:
        case Banrisul:
        case Caixa: return QStringLiteral("Protestar após ") + D + QStringLiteral(" dias do vencimento");
        case Bradesco:
        case Cressol: return QStringLiteral("Protestar após ") + D + QStringLiteral(" dias corridos do vencimento");
        case HSBC: return QStringLiteral("Protestar ") + D + QStringLiteral(" dias úteis após o vencimento se não pago.");
        case Itau:
            // Protesto_Codigo "2" comes from the PA value "SIM2", read by Itau_.
            return QStringLiteral("Protestar após ") + D +
                   (ctx.Protesto_Codigo == QLatin1String("2") ? QStringLiteral(" dias úteis do vencimento")
                                                              : QStringLiteral(" dias corridos do vencimento"));
        default:
            // Forma_Protesto is the F_D_P setting that LoadSicredi reads; only the exact text DIAS
            // CORRIDOS gives calendar days.
            return QStringLiteral("Protestar após ") + D +
                   (ctx.Forma_Protesto == QLatin1String("DIAS CORRIDOS") ? QStringLiteral(" dias corridos do vencimento")
                                                                         : QStringLiteral(" dias uteis do vencimento"));
        }
    }
    return {};
}

// The answer has three levels: r.recusa tells why the whole run ended with nothing written,
// r.mensagens tells what happened to single titles while the others went on, and r.gravacao is the
// outcome of the commit. r.criados goes back to 0 whenever the run is undone, and titulos changes
// only after a successful commit.
ResultadoEmissao GeraBoletos(const Contexto& contexto, TfrmConfigBoletos& config, const ContextoBanco& ctx,
                             std::vector<TituloBoleto>& titulos, const QDate& hoje)
{
    ResultadoEmissao r;
    TdtmReceber& receber = contexto.modReceber();
    // What the list says of a title is not trusted: each instalment's document is looked at here.
    TitulosSemBoleto semBoleto(contexto);
    const int banco = bancoNormalizado(ctx.Banco_Selecionado);
    const QString prefixo = prefixoDoBanco(banco);
    if (prefixo.isEmpty()) {
        r.recusa = QStringLiteral("Banco não selecionado");
        return r;
    }
    // A slip outside a remittance would never be sent to the bank.
    if (ctx.Chave_Remessa <= 0) {
        r.recusa = QStringLiteral("Não há remessa aberta para o banco escolhido; escolha o banco novamente.");
        return r;
    }

    // The rates, read once; an empty setting is 0, one that is no number ends the run.
    vk::Decimal taxas[3];
    // The positions are fixed: taxas[0] is the interest, taxas[1] the fine and taxas[2] the fee,
    // as they are taken apart below.
    const char* sufixos[3] = {banco == Banrisul ? "JA_MES" : "JA", "MA", "VLRBOLETO"};
    for (int i = 0; i < 3; ++i) {
        const QString t = T(config, ctx, QLatin1String(sufixos[i]));
        const auto v = numero(t);
        if (!v) {
            r.recusa = naoNumero(prefixo + QLatin1String(sufixos[i]), t);
            return r;
        }
        taxas[i] = *v;
    }
    {
        // DP is checked before the first slip because BuscaInstrucoesBoleto would silently drop
        // the protest line of a bad value.
        const QString dp = T(config, ctx, QStringLiteral("DP"));
        if (!inteiro(dp)) {
            r.recusa = naoNumero(prefixo + QStringLiteral("DP"), dp);
            return r;
        }
    }
    // Banrisul and Banco do Brasil keep a monthly rate: the slip carries the daily one.
    const vk::Decimal juros =
        banco == Banrisul || banco == BancoDoBrasil ? ArredondaCasas(2, taxas[0].divide(vk::Decimal(30), 10)) : taxas[0];
    const vk::Decimal multa = taxas[1], tarifa = taxas[2];

    // The operation gets a context that holds the receivables module alone. From here on the run
    // reads and writes through rec and db, so that the commit at the end, or a return without it,
    // covers all its writes.
    Contexto modulos;
    modulos.receber = &receber;
    Operacao op(modulos);
    TdtmReceber& rec = op.receber();
    vk::db::Database& db = rec.mainDb;

    const bool cressol = banco == Cressol;
    qint64 nnAtual = 0, nnFinal = 0;
    if (cressol) {
        // The wallet's counter row stays locked until the commit: another workstation's run
        // waits for this one's numbers instead of drawing the same.
        try {
            // Setting the column to itself changes nothing but takes the row's lock. It must come
            // before CRS_NNATUAL is read, or the number could already have been drawn by another
            // run.
            vk::db::Query trava(db,
                                QStringLiteral("UPDATE CONFIG_BOLETOS SET CAMPO_VALOR = CAMPO_VALOR "
                                               "WHERE COD_CARTEIRA = :c AND CAMPO_REF = 'CRS_NNATUAL'"),
                                {{QStringLiteral("c"), ctx.Carteira.toInt()}});
            trava.ExecSQL();
        } catch (const vk::db::DbError& e) {
            // Only a lock held by somebody else is an expected answer; other database errors go on
            // to the caller.
            if (!conflito(e)) throw;
            r.recusa = QStringLiteral("Outra estação está emitindo boletos desta carteira da Cressol agora. "
                                      "Tente de novo em instantes.");
            return r;
        }
        const QString atual = config.Busca_Valor_Referencia_Carteira(ctx.Carteira, QStringLiteral("CRS_NNATUAL"));
        const QString final_ = config.Busca_Valor_Referencia_Carteira(ctx.Carteira, QStringLiteral("CRS_NNFINAL"));
        // Empty settings count as 0: an empty CRS_NNATUAL is refused just below, and an empty
        // CRS_NNFINAL makes the range end before it starts.
        const auto a = inteiro(atual), f = inteiro(final_);
        if (!a || !f) {
            r.recusa = !a ? naoNumero(QStringLiteral("CRS_NNATUAL"), atual) : naoNumero(QStringLiteral("CRS_NNFINAL"), final_);
            return r;
        }
        // Number 0 would read as "no slip" and the instalment would get a second one.
        if (*a < 1) {
            r.recusa = QStringLiteral("A faixa de nosso número da Cressol desta carteira não está configurada "
                                      "(CRS_NNATUAL deve ser 1 ou mais).");
            return r;
        }
        nnAtual = *a;
        nnFinal = *f;
    }

    // The column lengths come from the database itself, so a longer column in the table needs no
    // change here.
    const auto& colunas = db.columnInfo(QStringLiteral("BOLETOS"));
    // Cuts a text to its column, so that a long name or address is shortened instead of ending the
    // run at checkValues. A column without a known length passes the text unchanged.
    const auto corta = [&](const char* coluna, const QString& texto) {
        const auto it = colunas.find(QLatin1String(coluna));
        return it == colunas.end() || it->second.length <= 0 ? texto : texto.left(it->second.length);
    };

    // Positions of the titles to take off the list after the commit: those that got a slip,
    // already had one or are no longer open. They are added in rising order, which the removal at
    // the end relies on. Titles left out for other reasons stay, so they can be tried again.
    std::vector<size_t> servidos;
    try {
        for (size_t i = 0; i < titulos.size(); ++i) {
            const TituloBoleto& t = titulos[i];
            // Tested before the selection mark, so a title with a bad due date is reported even
            // when it was not chosen.
            if (!t.DATA_VEN.isValid() || t.DATA_VEN < kDataBase) {
                r.mensagens << QStringLiteral("Boleto de: ") + t.CLIENTE + QStringLiteral(" com data de vencimento inválida.");
                continue;
            }
            if (!t.SELECAO) continue;
            // The last number of the range is still usable: with CRS_NNFINAL at 100, slip 100 is
            // made and the next title gets this message.
            if (cressol && nnAtual > nnFinal) {
                r.mensagens << QStringLiteral("A faixa de numeros de Boleto para a cressol ultrapassou o ultimo.");
                continue;
            }
            if (t.VLR_PAR.sign() <= 0) {
                r.mensagens << parcelaTexto(t) + QStringLiteral(" não tem valor em aberto; o boleto não foi gerado.");
                continue;
            }
            // The instalment is held until the commit and looked at again: a slip another
            // workstation made meanwhile is seen, and one it is making keeps this one out.
            qint64 afetadas = 0;
            // A title locked elsewhere costs only its own slip: the message is added and the run
            // goes on with the next one.
            try {
                vk::db::Query trava(db, QStringLiteral("UPDATE CONTASARECEBER SET COD_BARRAS = COD_BARRAS WHERE COD_BARRAS = :k"),
                                    {{QStringLiteral("k"), t.NRO_PED}});
                trava.ExecSQL();
                afetadas = trava.RowsAffected();
            } catch (const vk::db::DbError& e) {
                if (!conflito(e)) throw;
                r.mensagens << parcelaTexto(t) + QStringLiteral(" está em uso em outra estação; o boleto não foi gerado.");
                continue;
            }
            // No row has this key any more, so there is nothing to charge and the title leaves the
            // list.
            if (afetadas == 0) {
                r.mensagens << parcelaTexto(t) + QStringLiteral(" não está mais em aberto; o boleto não foi gerado.");
                servidos.push_back(i);
                continue;
            }
            if (!rec.primeiraLinha(QStringLiteral("BOLETOS"), QStringLiteral("CHAVEBOLETO = :k"), {{QStringLiteral("k"), t.NRO_PED}},
                                   QStringLiteral("CHAVEBOLETO"))
                     .isEmpty()) {
                r.mensagens << parcelaTexto(t) + QStringLiteral(" já tem boleto.");
                servidos.push_back(i);
                continue;
            }
            // The title of an invoice that is no sale (not authorised, cancelled, denied) never
            // gets a slip: the bank would charge what was not sold.
            {
                // The origin is read from the row now locked instead of from t, which was filled
                // when the list was made.
                const QVariantMap p = rec.primeiraLinha(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_BARRAS = :k"),
                                                        {{QStringLiteral("k"), t.NRO_PED}},
                                                        QStringLiteral("TIPO_OP, NUMERO_OP, NUMERO_CX, COD_CLI"));
                const QString motivo = semBoleto.motivo(p.value(QStringLiteral("TIPO_OP")).toString(), p.value(QStringLiteral("NUMERO_OP")).toInt(),
                                                        p.value(QStringLiteral("NUMERO_CX")).toInt(), p.value(QStringLiteral("COD_CLI")).toInt());
                if (!motivo.isEmpty()) {
                    const QString m = QStringLiteral("Boleto não gerado para o título %1 de %2: é da %3. Só se emite boleto de nota autorizada.")
                                          .arg(t.nro_tit.trimmed(), t.CLIENTE.trimmed(), motivo);
                    // Instalments of one title share the same text, so it is shown once, while
                    // semVenda counts each of them.
                    if (!r.mensagens.contains(m)) r.mensagens << m;
                    ++r.semVenda;
                    continue;
                }
            }

            // For Cressol the slip's key is drawn from the wallet's range and the instalment takes
            // it over. Instalment 5012 with the counter at 301 gives slip 301, COD_BARRAS becomes
            // 301, COD_BAR_REC keeps 5012, and the counter goes to 302. The other banks use the
            // instalment's own key.
            const qint64 chave = cressol ? nnAtual : t.NRO_PED;
            // A Cressol number that is already another instalment's key or a slip's would tie
            // two instalments to one slip: the slip is refused and the number kept.
            if (cressol && (!rec.primeiraLinha(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_BARRAS = :k"),
                                               {{QStringLiteral("k"), chave}}, QStringLiteral("COD_BARRAS"))
                                 .isEmpty() ||
                            !rec.primeiraLinha(QStringLiteral("BOLETOS"), QStringLiteral("CHAVEBOLETO = :k"),
                                               {{QStringLiteral("k"), chave}}, QStringLiteral("CHAVEBOLETO"))
                                 .isEmpty())) {
                r.mensagens << QStringLiteral("O número %1 da faixa da Cressol (CRS_NNATUAL) já é a chave de outra parcela; "
                                              "o boleto de %2 não foi gerado. Ajuste a faixa na configuração de boletos.")
                                   .arg(chave)
                                   .arg(t.CLIENTE);
                continue;
            }
            // The fee is added to what the client pays, but the interest and fine lines below are
            // worked out on the instalment alone: 100.00 with a fee of 2.50 is charged as 102.50,
            // with interest on 100.00.
            const vk::Decimal valorBoleto = t.VLR_PAR + tarifa;
            // The codes are made before anything is written for this title, so a refusal leaves
            // the instalment's key and the Cressol counter as they were.
            const CodigosBoleto codigos = GerarNossoNumero(ctx, chave, banco, valorBoleto, t.DATA_VEN, hoje);
            if (!codigos.valido()) {
                r.mensagens << QStringLiteral("Boleto de: ") + t.CLIENTE + QStringLiteral(": ") + codigos.recusa;
                continue;
            }
            const QVariantMap cli = rec.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"),
                                                      {{QStringLiteral("c"), t.COD_CLI}});
            const auto c = [&](const char* campo) { return cli.value(QLatin1String(campo)).toString(); };

            // One list feeds the check, the column names and the parameters, so they cannot drift
            // apart. v adds a value as it is, and txt first cuts it to the column.
            std::vector<std::pair<QString, QVariant>> valores;
            const auto v = [&](const char* coluna, const QVariant& valor) { valores.emplace_back(QLatin1String(coluna), valor); };
            const auto txt = [&](const char* coluna, const QString& valor) { v(coluna, corta(coluna, valor)); };
            if (cressol) {
                v("COD_BAR_REC", t.NRO_PED);
                // The instalment must carry the slip's key, because SelecionarBoletos,
                // BoletosSemVenda and BuscaBancoDaVenda find the slip by COD_BARRAS equal to
                // CHAVEBOLETO.
                vk::db::Query troca(db, QStringLiteral("UPDATE CONTASARECEBER SET COD_BARRAS = :novo WHERE COD_BARRAS = :velho"),
                                    {{QStringLiteral("novo"), chave}, {QStringLiteral("velho"), t.NRO_PED}});
                troca.ExecSQL();
                ++nnAtual;
                // The counter is saved with each slip inside the same operation, so it is undone
                // along with the slips if the run fails.
                const Veredicto g = config.Grava_Valor_Referencia_Carteira(ctx.Carteira, QStringLiteral("CRS_NNATUAL"),
                                                                           QString::number(nnAtual));
                // A refused write is thrown as a database error, so that the handler below ends
                // the whole run; going on would leave the counter behind the numbers used.
                if (!g.livre()) throw vk::db::DbError(g.texto);
            }
            v("CHAVEBOLETO", chave);
            v("CHAVECONTACORRENTE", ctx.Chave_Remessa);
            v("COD_CLI", t.COD_CLI);
            v("DATAEMISSAO", t.DATA_EMI);
            txt("NRO_TIT", t.nro_tit);
            v("NRO_PAR", t.parcela);
            txt("NOMESACADO", t.CLIENTE);
            // Only type "J" takes the CNPJ; another type, empty included, takes the CPF.
            txt("CNPJCPFSACADO", c("TIPOCLI") == QLatin1String("J") ? c("CNPJ") : c("CPF"));
            txt("ENDERECOEMAILSACADO", c("EMAIL"));
            txt("ENDERECOSACADO", c("ENDERECO"));
            txt("BAIRROSACADO", c("BAIRRO"));
            txt("CIDADESACADO", c("CIDADE"));
            txt("ESTADOSACADO", c("UF"));
            txt("CEPSACADO", c("CEP"));
            v("VALORBOLETO", valorBoleto);
            // At issue this column receives the fee, not a payment.
            v("VALORPAGO", tarifa);
            v("PERCENTUALJUROS", juros);
            v("PERCENTUALMULTA", multa);
            v("PERCENTUALDESCONTO", vk::Decimal(0));
            const vk::Decimal zero;
            // The three free lines ignore rate and value, so zeros are passed.
            txt("DESMONSTRATIVO", BuscaInstrucoesBoleto(ctx, config, QStringLiteral("L1"), zero, zero));
            txt("INSTRUCOESCAIXA", BuscaInstrucoesBoleto(ctx, config, QStringLiteral("L2"), zero, zero));
            txt("LIN_ADC1", BuscaInstrucoesBoleto(ctx, config, QStringLiteral("L3"), zero, zero));
            txt("LIN_ADC2", BuscaInstrucoesBoleto(ctx, config, QStringLiteral("JUROS"), juros, t.VLR_PAR));
            txt("LIN_ADC3", BuscaInstrucoesBoleto(ctx, config, QStringLiteral("MULTA"), multa, t.VLR_PAR));
            txt("LIN_ADC4", BuscaInstrucoesBoleto(ctx, config, QStringLiteral("VALORBOLETO"), tarifa, t.VLR_PAR));
            txt("LIN_ADC5", BuscaInstrucoesBoleto(ctx, config, QStringLiteral("PROTESTO"), zero, zero));
            v("DATAVENCIMENTO", t.DATA_VEN);
            // "F" marks the slip as not yet sent, the mark BoletosSemVenda filters on.
            v("TIT_EXPORTADO", QStringLiteral("F"));
            v("BOLETOIMPRESSO", QStringLiteral("F"));
            txt("NOSSONUMERO", codigos.nossoNumero);
            txt("CODBARRAS", codigos.codBarras);
            txt("LINHADIGITAVEL", codigos.linhaDigitavel);
            v("NRO_BANCO", banco);

            // Runs before the insert; a refused value throws ValueRefused, which ends the run for
            // the titles already done as well.
            vk::db::checkValues(db, QStringLiteral("BOLETOS"), valores);
            QStringList colunasSql, marcas;
            QVariantMap params;
            // The column names come from the fixed texts above, and the values travel only as
            // parameters.
            for (const auto& [coluna, valor] : valores) {
                colunasSql << coluna;
                marcas << QLatin1Char(':') + coluna;
                params.insert(coluna, valor);
            }
            vk::db::Query insere(db,
                                 QStringLiteral("INSERT INTO BOLETOS (") + colunasSql.join(QLatin1Char(',')) +
                                     QStringLiteral(") VALUES (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')'),
                                 params);
            insere.ExecSQL();
            servidos.push_back(i);
            ++r.criados;
        }
    } catch (const vk::db::ValueRefused& e) {
        r.recusa = QString::fromUtf8(e.what()) + QStringLiteral("\nNenhum boleto foi gerado.");
        r.criados = 0;
        return r; // the operation undoes the run's work
    } catch (const vk::db::DbError&) {
        // The messages gathered so far stay in r.mensagens, since they concern titles and not the
        // failed write.
        r.recusa = QStringLiteral("Erro ao gravar os boletos; nenhum boleto foi gerado. Tente novamente.");
        r.criados = 0;
        return r;
    }

    // Until this point nothing is final and the locked rows stay held, the Cressol counter
    // included. If the commit fails, the list keeps its titles.
    r.gravacao = op.commit();
    if (!r.gravacao) {
        r.criados = 0;
        return r;
    }
    // Removed from the back, so the positions still waiting stay right: with 1 and 3 served, 3
    // goes first and 1 still means the same title.
    for (auto it = servidos.rbegin(); it != servidos.rend(); ++it) titulos.erase(titulos.begin() + qsizetype(*it));
    return r;
}

// An empty answer means that a slip may exist for the title; otherwise the text names the document
// and its state. An invoice is matched by sale number and client together.
QString TitulosSemBoleto::motivo(const QString& tipoOp, int numeroOp, int numeroCx, int codCli)
{
    // Only an invoice's own titles can be of a document that is no sale.
    if (tipoOp.trimmed() != QLatin1String("NF") || numeroCx != 0) return {};
    // The invoice lists are loaded at the first invoice title and kept for the life of the object,
    // so a long run asks once, and a change made meanwhile is not seen. Make a new object for each
    // run.
    if (!m_notas) m_notas = vk::vendas::notasForaDasVendas(m_ctx);
    // Pending invoices are looked up first, so a sale in both lists is described as pending.
    for (const bool pendente : {true, false}) {
        const QList<vk::vendas::ChaveNota>& notas = pendente ? m_notas->pendentes : m_notas->semEfeito;
        for (const vk::vendas::ChaveNota& n : notas)
            if (n.nroVen == numeroOp && n.codCli == codCli) return descreve(n, pendente);
    }
    return {};
}

// Builds a text such as "NF-e 120 (venda 45), cancelada" and keeps it by sale and client, so the
// further instalments of a title cost no more queries.
QString TitulosSemBoleto::descreve(const vk::vendas::ChaveNota& n, bool pendente)
{
    const auto chave = std::make_pair(n.nroVen, n.codCli);
    if (const auto it = m_descritas.find(chave); it != m_descritas.end()) return it->second;
    const QVariantMap nota = m_ctx.modAplicativo().primeiraLinha(
        QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :v AND INTEGRADOR = :i AND COD_CLI = :c"),
        {{QStringLiteral("v"), n.nroVen}, {QStringLiteral("i"), n.integrador}, {QStringLiteral("c"), n.codCli}},
        QStringLiteral("NRO_NOTA, E_NFSE"));
    const bool servico = nota.value(QStringLiteral("E_NFSE")).toString().trimmed() == QLatin1String("T");
    const int numero = nota.value(QStringLiteral("NRO_NOTA")).toInt();
    // An invoice without a number yet, or one whose row is not found, is named by its sale alone.
    QString documento = servico      ? QStringLiteral("nota de serviço da venda %1").arg(n.nroVen)
                        : numero > 0 ? QStringLiteral("NF-e %1 (venda %2)").arg(numero).arg(n.nroVen)
                                     : QStringLiteral("NF-e da venda %1").arg(n.nroVen);
    QString situacao;
    if (pendente) {
        situacao = servico ? QStringLiteral("não enviada") : QStringLiteral("não autorizada");
    } else {
        // The emitter's row says which closing it was; without one the rule's word stands.
        situacao = QStringLiteral("sem efeito");
        // The emitter's database is asked only when the context has that module and the invoice
        // has a number; otherwise "sem efeito" stays.
        if (TdtmNFE* nfe = m_ctx.atual(&Contexto::nfe); nfe && numero > 0) {
            nfe->dtmConectBanco(true);
            vk::db::Query q(nfe->dtbNFE, QStringLiteral("SELECT STATUS_NFE, RESULTADO FROM DANFENFE WHERE MODELO_NF = 55 AND NRO_NOTA = :n"),
                            {{QStringLiteral("n"), numero}}, &nfe->ibtNFE);
            // All rows with the number are read: a later closing replaces an earlier one, and a
            // row in another state leaves the word alone.
            for (q.Open(); !q.Eof(); q.Next()) {
                switch (vk::nfe::situacaoEletronica(q.Fields(0).AsInteger(), q.Fields(1).AsInteger())) {
                case vk::nfe::SituacaoEletronica::Cancelado: situacao = QStringLiteral("cancelada"); break;
                case vk::nfe::SituacaoEletronica::Denegado: situacao = QStringLiteral("com uso denegado"); break;
                case vk::nfe::SituacaoEletronica::Inutilizado: situacao = QStringLiteral("inutilizada"); break;
                default: break;
                }
            }
            q.Close();
        }
    }
    return m_descritas[chave] = documento + QStringLiteral(", ") + situacao;
}

// Lists the slips of one remittance whose invoice is no sale, each as a ready sentence; an empty
// list means none was found. With soNaoEnviados only slips still marked "F" in TIT_EXPORTADO are
// looked at.
QStringList BoletosSemVenda(const Contexto& ctx, int chaveRemessa, bool soNaoEnviados)
{
    TdtmReceber& receber = ctx.modReceber();
    TitulosSemBoleto semBoleto(ctx);
    QStringList r;
    // A slip belongs to the instalment whose key it carries.
    vk::db::Query q(receber.mainDb,
                    QStringLiteral("SELECT b.NRO_TIT, b.NRO_PAR, b.NOMESACADO, r.TIPO_OP, r.NUMERO_OP, r.NUMERO_CX, r.COD_CLI "
                                   "FROM BOLETOS b JOIN CONTASARECEBER r ON r.COD_BARRAS = b.CHAVEBOLETO "
                                   "WHERE b.CHAVECONTACORRENTE = :k AND r.TIPO_OP = 'NF'") +
                        (soNaoEnviados ? QStringLiteral(" AND b.TIT_EXPORTADO = 'F'") : QString()) +
                        QStringLiteral(" ORDER BY b.NOMESACADO, b.CHAVEBOLETO"),
                    {{QStringLiteral("k"), chaveRemessa}});
    for (q.Open(); !q.Eof(); q.Next()) {
        const QString motivo = semBoleto.motivo(q.FieldByName(QStringLiteral("TIPO_OP")).AsString(),
                                                q.FieldByName(QStringLiteral("NUMERO_OP")).AsInteger(),
                                                q.FieldByName(QStringLiteral("NUMERO_CX")).AsInteger(),
                                                q.FieldByName(QStringLiteral("COD_CLI")).AsInteger());
        // A slip with no reason against it is passed over; the query has already left out titles
        // that are not of type NF.
        if (motivo.isEmpty()) continue;
        r << QStringLiteral("Título %1-%2 de %3: %4")
                 .arg(q.FieldByName(QStringLiteral("NRO_TIT")).AsString().trimmed())
                 .arg(q.FieldByName(QStringLiteral("NRO_PAR")).AsInteger())
                 .arg(q.FieldByName(QStringLiteral("NOMESACADO")).AsString().trimmed(), motivo);
    }
    q.Close();
    return r;
}

// Finds the bank and wallet of a slip already issued for the sale, taking the first row found;
// banco stays 0 when there is none. nro_tit also carries a result: given empty, it returns with
// the title number when one is found.
BancoDaVenda BuscaBancoDaVenda(TdtmReceber& receber, int cod_cli, int numero_op, QString& nro_tit, const QString& tipo_op)
{
    // The sale is named by operation only when number and type are both given; otherwise the title
    // number decides.
    const bool pelaOperacao = numero_op >= 1 && !tipo_op.isEmpty();
    QVariantMap p{{QStringLiteral("cli"), cod_cli}};
    // condicaoDaVenda names :tit in that case but leaves the binding to this line.
    if (!pelaOperacao) p.insert(QStringLiteral("tit"), nro_tit);
    const QString cond = condicaoDaVenda(QStringLiteral("C"), numero_op, tipo_op, pelaOperacao, p);
    BancoDaVenda b;
    {
        vk::db::Query q(receber.mainDb,
                        QStringLiteral("SELECT E.COD_CARTEIRA, E.NRO_BANCO, C.NRO_TIT FROM CONTASARECEBER C, BOLETOS B, EXPORTACAO E "
                                       "WHERE C.COD_BARRAS = B.CHAVEBOLETO AND C.COD_CLI = B.COD_CLI "
                                       "AND B.CHAVECONTACORRENTE = E.CHAVECONTACORRENTE AND C.COD_CLI = :cli") +
                            cond,
                        p);
        q.Open();
        if (!q.Eof()) {
            b.banco = q.FieldByName(QStringLiteral("NRO_BANCO")).AsInteger();
            b.carteira = QString::number(q.FieldByName(QStringLiteral("COD_CARTEIRA")).AsInteger());
            if (nro_tit.isEmpty()) nro_tit = q.FieldByName(QStringLiteral("NRO_TIT")).AsString();
        }
    }
    // Without a slip the title number may still be wanted, so it is looked up in the receivables
    // alone, under the same conditions.
    if (b.banco == 0 && nro_tit.isEmpty()) {
        vk::db::Query q(receber.mainDb, QStringLiteral("SELECT C.NRO_TIT FROM CONTASARECEBER C WHERE C.COD_CLI = :cli") + cond, p);
        q.Open();
        if (!q.Eof()) nro_tit = q.FieldByName(QStringLiteral("NRO_TIT")).AsString();
    }
    return b;
}

// Gives first the active bank-level banks, with an empty wallet, and then one entry for each
// active wallet of the others. It uses config.tblCrt as working space, so what that list held
// before is lost.
std::vector<CandidatoBanco> CandidatosEmissao(TfrmConfigBoletos& config)
{
    std::vector<CandidatoBanco> lista;
    struct Unico {
        const char* ativo;
        const char* texto;
        int banco;
    };
    for (const Unico& u : {Unico{"BB_ATIVO", "001 - Banco do Brasil", BancoDoBrasil}, Unico{"BAN_ATIVO", "041 - Banrisul", Banrisul},
                           Unico{"IT_ATIVO", "341 - Itau", Itau}})
        if (config.Busca_Valor_Banco_Ativo(QLatin1String(u.ativo)) == QLatin1String("SIM"))
            lista.push_back({QString::fromUtf8(u.texto), u.banco, {}});
    struct DeCarteira {
        const char* numero;
        const char* nome;
        // Written without the underscore, which is added where the keys are built below.
        const char* prefixo;
        int banco;
    };
    for (const DeCarteira& d : {DeCarteira{"104", "CEF", "CEF", Caixa}, DeCarteira{"237", "Bradesco", "BRD", Bradesco},
                                DeCarteira{"033", "Santander", "SANT", Santander}, DeCarteira{"2372", "Cressol", "CRS", Cressol},
                                DeCarteira{"399", "HSBC", "HSBC", HSBC}, DeCarteira{"748", "Sicredi", "SC", Sicredi},
                                DeCarteira{"756", "Sicoob", "SICB", Sicoob}}) {
        // Lista_Carteiras_Ativas
        config.Load_Carteira_Ativa(QStringLiteral("ZERA_DATA_SET"), {});
        // This call appends, so the list has to be emptied for each bank first; otherwise the
        // wallets of the bank before would be offered again under this one.
        config.Load_Carteira_Ativa(QLatin1String(d.prefixo) + QStringLiteral("_ATIVO"), QLatin1String(d.prefixo) + QStringLiteral("_NOME_CRT"));
        for (config.tblCrt.First(); !config.tblCrt.Eof(); config.tblCrt.Next()) {
            const int cod = config.tblCrt.FieldByName(QStringLiteral("cod_crt")).AsInteger();
            // Wallet 3 of Caixa gives "104-03 - CEF - 3 - " and its name. LeCandidato takes this
            // text apart by its first two dashes, so the two must change together.
            const QString texto = QLatin1String(d.numero) + QLatin1Char('-') + PreencheZeros(cod, 2) + QStringLiteral(" - ") +
                                  QLatin1String(d.nome) + QStringLiteral(" - ") +
                                  config.tblCrt.FieldByName(QStringLiteral("nom_crt")).AsString();
            lista.push_back({texto, d.banco, QString::number(cod)});
        }
    }
    return lista;
}

// The reverse of the texts CandidatosEmissao builds: "104-03 - CEF" gives bank 104 and wallet
// "03". A text with no digits before the dash gives bank 0, which has no prefix and is therefore
// refused as not selected.
CandidatoBanco LeCandidato(const QString& entrada)
{
    CandidatoBanco c;
    c.texto = entrada;
    c.banco = bancoNormalizado(SoNumeros(TextoAntesDe(entrada, QLatin1Char('-'))).toInt());
    // For the bank-level banks the part after the dash is the name, as in "001 - Banco do Brasil",
    // so the wallet stays empty.
    if (porCarteira(c.banco)) c.carteira = SoNumeros(TextoAntesDe(TextoDepoisDe(entrada, QLatin1Char('-')), QLatin1Char('-')));
    return c;
}

} // namespace vk::boletos
