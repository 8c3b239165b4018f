#include "RecebimentoRegras.h"

#include <data/TransacaoCurta.h>

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <platform/db/Query.h>
#include <platform/db/DbError.h>
#include <data/Operacao.h>
#include <data/SqlDireto.h>
#include <data/dtmReceber.h>
#include <finance/receivables/rules/EstadoBoleto.h>

namespace vk::receber {

namespace {

QString texto(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); }
int inteiro(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toInt(); }
vk::Decimal valor(const QVariantMap& m, const char* c) { return vk::decimalOf(m.value(QLatin1String(c))).value_or(vk::Decimal()); }
QDate data(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toDate(); }
vk::Decimal r2(const vk::Decimal& v) { return ArredondaCasas(2, v); }
const vk::Decimal kZero;

const QString kPorChave = QStringLiteral("COD_BARRAS = :cb");

QVariantMap parcelaDaChave(TdtmReceber& receber, int codBarras)
{
    return receber.primeiraLinha(QStringLiteral("CONTASARECEBER"), kPorChave, {{QStringLiteral("cb"), codBarras}});
}

// The open row changed first: a row another workstation holds fails here, before anything else.
// What stays open is due at `vencimento`.
void atualizaAberta(TdtmReceber& receber, int codBarras, const vk::Decimal& saldo, const QDate& vencimento)
{
    try {
        if (saldo > kZero) {
            vk::dados::executaSql(receber, QStringLiteral("UPDATE CONTASARECEBER SET VLR_SALDO = :s, DATA_VEN = :v WHERE COD_BARRAS = :cb"),
                                  {{QStringLiteral("s"), saldo}, {QStringLiteral("v"), vencimento}, {QStringLiteral("cb"), codBarras}});
        } else {
            receber.DeleteRegistro(QStringLiteral("CONTASARECEBER"), kPorChave, {{QStringLiteral("cb"), codBarras}});
        }
    } catch (const vk::db::DbError& e) {
        if (e.isLockConflict()) throw vk::db::DbError(QString::fromUtf8(kParcelaEmOutroTerminal));
        throw;
    }
}

// A remainder paid late is due from the payment date on.
QDate vencimentoDoRestante(const QDate& pagamento, const QDate& vencimento) { return pagamento > vencimento ? pagamento : vencimento; }

void compensaCheque(TdtmReceber& receber, const QVariantMap& p, const QDate& pagamento)
{
    if (texto(p, "TIPO_OP").toUpper() != QLatin1String("CHEQUE")) return;
    vk::dados::executaSql(receber, QStringLiteral("UPDATE CHEQUES SET CHQ_COMP = 'T', DATA_COMP = :d WHERE COD_CHEQUE = :c"),
                          {{QStringLiteral("d"), pagamento}, {QStringLiteral("c"), inteiro(p, "NUMERO_OP")}});
}

QString cauda(const QVariantMap& p, const QString& nome)
{
    return texto(p, "NRO_TIT") + QStringLiteral(" / ") + texto(p, "NRO_PAR") + QStringLiteral(" - ") + nome;
}

ContaRecebida recebidaNoBalcao(const QVariantMap& p, const QString& nome, int contaBanco, const QString& obsPag,
                               const QDate& pagamento, const vk::Decimal& pago, const vk::Decimal& desconto,
                               const vk::Decimal& juros, const vk::Decimal& jurosCalc, const vk::Decimal& creditos,
                               const QString& plano, const QString& forma)
{
    ContaRecebida c = recebidaDaParcela(p);
    c.contaBanco = contaBanco;
    if (texto(p, "CHEQUES") == QLatin1String("2")) c.nroCaixa = QStringLiteral("2");
    c.nomeCliente = nome;
    c.obsPagamento = obsPag;
    c.pagamento = pagamento;
    c.pago = pago;
    c.desconto = desconto;
    c.juros = juros;
    c.jurosCalculado = jurosCalc;
    c.creditoUsado = creditos;
    c.planoConta = plano;
    c.formaPag = forma;
    return c;
}

} // namespace

ContaRecebida recebidaDaParcela(const QVariantMap& p)
{
    ContaRecebida c;
    c.cliente = inteiro(p, "COD_CLI");
    c.vendedor = inteiro(p, "COD_VEN");
    c.parcela = inteiro(p, "NRO_PAR");
    c.totalParcelas = inteiro(p, "TOT_PAR");
    c.codBarras = inteiro(p, "COD_BARRAS");
    c.nroTitulo = texto(p, "NRO_TIT");
    c.obsTitulo = texto(p, "OBS_TIT");
    c.nomeCliente = texto(p, "NOM_CLI");
    c.emissao = data(p, "DATA_EMI");
    c.vencimento = data(p, "DATA_VEN");
    c.vlrParcela = valor(p, "VLR_PAR");
    c.vlrTitulo = valor(p, "VLR_TIT");
    c.taxaJurosDia = valor(p, "TAX_JDIA");
    c.comissao = valor(p, "COMISSAO");
    c.tipoOp = texto(p, "TIPO_OP");
    c.numeroOp = QString::number(inteiro(p, "NUMERO_OP"));
    c.numeroCx = QString::number(inteiro(p, "NUMERO_CX"));
    c.empresa = QString::number(inteiro(p, "COD_EMP"));
    c.planoConta = texto(p, "PLANO_CONTA");
    return c;
}

void baixaParcela(TdtmReceber& receber, BaixaParcela b, const std::function<void(ContaRecebida&)>& antesDoRecebido)
{
    atualizaAberta(receber, b.recebida.codBarras, b.restante, b.vencimentoRestante);
    if (antesDoRecebido) antesDoRecebido(b.recebida);
    gravaContaRecebida(receber, b.recebida);
}

bool seguraCliente(TdtmReceber& receber, int cliente)
{
    // The hold is the update left uncommitted: it lasts while the window receives and goes with
    // the receipt's commit or the window's rollback.
    const TransacaoCurta trava(receber, "trava dos titulos do cliente");
    try {
        vk::dados::executaSql(receber, QStringLiteral("UPDATE CONTASARECEBER SET VLR_JUROS = 0 WHERE COD_CLI = :c"),
                              {{QStringLiteral("c"), cliente}});
        return true;
    } catch (const vk::db::DbError& e) {
        if (!e.isLockConflict()) throw;
        receber.dtmReceberRollback();
        return false;
    }
}

void liberaCliente(TdtmReceber& receber) { receber.dtmReceberRollback(); }

// The money of a receipt enters the desk chosen for it, else the open desk of the workstation:
// without either it would be written to no desk.
bool semCaixa(TfrmFuncoesAplicativo& funcoes, int caixaEscolhido, bool segundoOperador)
{
    return caixaEscolhido <= 0 && funcoes.caixaDoLancamento(segundoOperador) <= 0;
}

QStringList rejeicoesRecebimento(TfrmFuncoesAplicativo& funcoes, const QVariantMap& parcela, const Recebimento& r,
                                 bool caixaGeralVisivel)
{
    QStringList l;
    // A payment of nothing, or below nothing, receives nothing.
    if (r.pago <= kZero) l << QStringLiteral("Valor pago não informado");
    if (!r.data.isValid()) l << QStringLiteral("Data de pagamento não informada");
    if (r.restante > kZero && texto(parcela, "TIPO_OP").toUpper() == QLatin1String("CHEQUE"))
        l << QStringLiteral("Cheques não podem ser pagos parcialmente.");
    if (caixaGeralVisivel && !r.naoLancaCaixaGeral && !funcoes.tem_plano_de_Contas(r.planoContas))
        l << QStringLiteral("Plano de contas não localizado.");
    if (r.pago > kZero && semCaixa(funcoes, r.caixa, texto(parcela, "CHEQUES") == QLatin1String("2")))
        l << QString::fromUtf8(kSemCaixaParaRecebimento);
    return l;
}

ResultadoRecebimento recebeParcela(Operacao& op, TfrmFuncoesAplicativo& funcoes, const Recebimento& r)
{
    TdtmReceber& receber = op.receber();
    op.aplicativo(); // the desk entries and the audit row
    ResultadoRecebimento res;
    res.parcela = parcelaDaChave(receber, r.codBarras);
    const QVariantMap& p = res.parcela;
    if (p.isEmpty()) throw vk::db::DbError(QStringLiteral("Parcela não localizada: recebida ou alterada em outro terminal."));

    const vk::Decimal desconto = r.desconto < kZero ? kZero : r.desconto;
    res.juros = jurosDoRecebimento(r.pago, valor(p, "VLR_SALDO"));
    const bool cheque2 = texto(p, "CHEQUES") == QLatin1String("2");
    const QString cli = QString::number(inteiro(p, "COD_CLI"));
    baixaParcela(receber,
                 {recebidaNoBalcao(p, r.nomeCliente, r.contaBanco, r.historico, r.data, r.pago, desconto, res.juros, kZero, kZero,
                                   r.planoContas, r.forma),
                  r.restante, vencimentoDoRestante(r.data, data(p, "DATA_VEN"))},
                 [&](ContaRecebida& c) {
                     if (r.usaCreditos) {
                         const vk::Decimal creditos = funcoes.SomarCreditosCliente(receber, cli);
                         if (creditos > kZero) res.creditosUsados = funcoes.BaixaCreditosCliente(receber, cli, creditos, r.pago);
                     }
                     funcoes.GravaLog_Geral(QStringLiteral("Rec.Bx.Mn."),
                                            QStringLiteral("cli=%1 tit=%2 par=%3 vlr.pg=%4")
                                                .arg(cli, texto(p, "NRO_TIT"), texto(p, "NRO_PAR"), r.pago.toShortString()),
                                            false);
                     c.creditoUsado = res.creditosUsados;
                 });
    compensaCheque(receber, p, r.data);

    // The desk: the receipt (the salesperson goes with its first entry), its interest, its discount.
    const QString t = cauda(p, r.nomeCliente);
    res.textoRecebimento = QStringLiteral("Rec. ") + t;
    funcoes.CodPlanoContas = inteiro(p, "COD_VEN");
    if (res.juros > kZero) {
        funcoes.GravaHistorico_(7, r2(r.pago - res.juros), res.textoRecebimento, r.forma, cheque2, false, 0, r.caixa);
        funcoes.GravaHistorico_(7, res.juros, QStringLiteral("Juro de parc. ") + t, r.forma, cheque2, false, 0, r.caixa);
    } else {
        funcoes.GravaHistorico_(7, r.pago, res.textoRecebimento, r.forma, cheque2, false, 0, r.caixa);
    }
    if (desconto > kZero)
        funcoes.GravaHistorico_(9, desconto, QStringLiteral("Desc. Parc. ") + t, r.forma, cheque2, false, 0, r.caixa);
    vk::Decimal noCaixaGeral = r.pago;
    if (res.creditosUsados > kZero) {
        funcoes.GravaHistorico_(23, res.creditosUsados, QStringLiteral("Baixa de crédito de ") + r.nomeCliente, QString(), false,
                                false, 0, r.caixa);
        noCaixaGeral = r2(r.pago - res.creditosUsados);
    }
    if (!r.naoLancaCaixaGeral && noCaixaGeral > kZero)
        funcoes.LancaCaixaGeral(op, r.planoContas, res.textoRecebimento, noCaixaGeral, r.data, r.contaBanco);
    return res;
}

void pedeBaixaDosBoletos(TdtmReceber& receber, const QString& onde, const QVariantMap& params)
{
    QVariantMap p = params;
    p.insert(QStringLiteral("baixa_boleto"), QString::fromLatin1(vk::boletos::kBaixaAEnviar));
    vk::dados::executaSql(receber,
                          QStringLiteral("UPDATE BOLETOS SET TIT_EXPORTADO = :baixa_boleto WHERE DATAPAGAMENTO IS NULL "
                                         "AND COALESCE(TIT_EXPORTADO, 'F') IN ('F', 'T') AND CHAVEBOLETO IN "
                                         "(SELECT COD_BARRAS FROM CONTASARECEBER WHERE ") + onde + QStringLiteral(")"),
                          p);
}

void alteraVencimento(Operacao& op, int codBarras, const QDate& vencimento, const QString& obs)
{
    TdtmReceber& receber = op.receber();
    if (parcelaDaChave(receber, codBarras).isEmpty())
        throw vk::db::DbError(QStringLiteral("Parcela não localizada: recebida ou alterada em outro terminal."));
    try {
        vk::dados::executaSql(receber, QStringLiteral("UPDATE CONTASARECEBER SET DATA_VEN = :v, OBS_TIT = :o WHERE COD_BARRAS = :cb"),
                              {{QStringLiteral("v"), vencimento}, {QStringLiteral("o"), obs.left(50)}, {QStringLiteral("cb"), codBarras}});
    } catch (const vk::db::DbError& e) {
        if (e.isLockConflict()) throw vk::db::DbError(QString::fromUtf8(kParcelaEmOutroTerminal));
        throw;
    }
}

QStringList rejeicoesAgrupado(TfrmFuncoesAplicativo& funcoes, const RecebimentoAgrupado& r, bool caixaGeralVisivel)
{
    QStringList l;
    if (r.desconto > kZero && r.restante > kZero) l << QStringLiteral("Operação com desconto e restante não permitida.");
    if (r.pago <= kZero) l << QStringLiteral("Valor pago não informado");
    if (!r.data.isValid()) l << QStringLiteral("Data de ppagamento não informada");
    if (caixaGeralVisivel && !r.naoLancaCaixaGeral && !funcoes.tem_plano_de_Contas(r.planoContas))
        l << QStringLiteral("Plano de contas não localizado.");
    // A card must never be charged for nothing.
    if (r.parcelas.isEmpty()) l << QStringLiteral("Nenhuma parcela marcada.");
    if (r.pago > kZero && semCaixa(funcoes, r.caixa, false)) l << QString::fromUtf8(kSemCaixaParaRecebimento);
    return l;
}

ResultadoAgrupado recebeAgrupado(Operacao& op, TfrmFuncoesAplicativo& funcoes, const RecebimentoAgrupado& r)
{
    TdtmReceber& receber = op.receber();
    op.aplicativo();
    ResultadoAgrupado res;
    QList<ParcelaGrupo> grupo;
    for (const ParcelaMarcada& m : r.parcelas) {
        // Read again: what is received is what is stored now.
        if (parcelaDaChave(receber, inteiro(m.linha, "COD_BARRAS")).isEmpty())
            throw vk::db::DbError(QStringLiteral("Parcela não localizada: recebida ou alterada em outro terminal."));
        grupo << ParcelaGrupo{valor(m.linha, "VLR_SALDO"), m.juros, m.multa};
    }
    const QList<PartePagamento> partes = divideRecebimento(grupo, r.pago, r.desconto, r.restante);
    const QString cli = QString::number(r.cliente);
    vk::Decimal creditos = r.usaCreditos ? funcoes.SomarCreditosCliente(receber, cli) : kZero;
    vk::Decimal jurosTotal, multaTotal;
    for (int i = 0; i < r.parcelas.size(); ++i) {
        const QVariantMap& p = r.parcelas[i].linha;
        const PartePagamento& parte = partes[i];
        const int cb = inteiro(p, "COD_BARRAS");
        if (!parte.recebida) continue; // passed over by the remainder: stays open untouched
        // The interest recorded holds the fine too, as a single receipt's does, so a reversal
        // finds the balance the receipt paid off.
        const vk::Decimal juros = parte.jurosGravados + r.parcelas[i].multa;
        baixaParcela(receber,
                     {recebidaNoBalcao(p, r.nomeCliente, r.contaBanco, r.historico, r.data, parte.pago, parte.desconto, juros, juros,
                                       kZero, QString(), r.forma),
                      parte.saldoAberto, vencimentoDoRestante(r.data, data(p, "DATA_VEN"))},
                     [&](ContaRecebida& c) {
                         if (r.usaCreditos && creditos > kZero) {
                             c.creditoUsado = funcoes.BaixaCreditosCliente(receber, cli, creditos, parte.pago);
                             creditos -= c.creditoUsado;
                             res.creditosUsados += c.creditoUsado;
                         }
                     });
        if (parte.saldoAberto > kZero) {
            res.codBarrasRestante = cb;
            res.valorRestante = parte.saldoAberto;
        }
        jurosTotal += parte.jurosGravados;
        multaTotal += r.parcelas[i].multa;
        compensaCheque(receber, p, r.data);
        if (!res.lista.isEmpty()) res.lista += QStringLiteral(" / ");
        res.lista += texto(p, "NRO_TIT") + QStringLiteral("-") + texto(p, "NRO_PAR");
        res.linhas << LinhaRecibo{texto(p, "NRO_TIT"), texto(p, "NRO_PAR"), data(p, "DATA_VEN").toString(QStringLiteral("dd/MM/yyyy")),
                                  r2(valor(p, "VLR_SALDO") - parte.saldoAberto)};
        ++res.recebidas;
    }
    if (res.recebidas == 0) return res;
    const QString rec = QStringLiteral("Rec. Agrupado de %1 Titulos - %2").arg(res.recebidas).arg(r.nomeCliente);
    if (jurosTotal > kZero || multaTotal > kZero) {
        funcoes.GravaHistorico_(7, r2(r.pago - jurosTotal - multaTotal), rec, r.forma, false, false, 0, r.caixa);
        if (jurosTotal > kZero)
            funcoes.GravaHistorico_(7, jurosTotal, QStringLiteral("Juros de ") + rec, r.forma, false, false, 0, r.caixa);
        if (multaTotal > kZero)
            funcoes.GravaHistorico_(7, multaTotal, QStringLiteral("Multa de ") + rec, r.forma, false, false, 0, r.caixa);
    } else {
        funcoes.GravaHistorico_(7, r.pago, rec, r.forma, false, false, 0, r.caixa);
    }
    if (r.desconto > kZero)
        funcoes.GravaHistorico_(9, r.desconto, QStringLiteral("Desc. Agrupado de %1 Titulos - %2").arg(res.recebidas).arg(r.nomeCliente),
                                r.forma, false, false, 0, r.caixa);
    vk::Decimal noCaixaGeral = r.pago;
    if (res.creditosUsados > kZero) {
        funcoes.GravaHistorico_(23, res.creditosUsados, QStringLiteral("Baixa de crédito de ") + r.nomeCliente, QString(), false,
                                false, 0, r.caixa);
        noCaixaGeral = r2(r.pago - res.creditosUsados);
    }
    if (!r.naoLancaCaixaGeral && noCaixaGeral > kZero)
        funcoes.LancaCaixaGeral(op, r.planoContas, rec, noCaixaGeral, r.data, r.contaBanco);
    return res;
}

QStringList rejeicoesAgrupamento(TfrmFuncoesAplicativo& funcoes, TdtmReceber& receber, const Agrupamento& a)
{
    QStringList l;
    if (a.valor == kZero) l << QStringLiteral("Valor do título não informado");
    if (a.parcelas <= 0) l << QStringLiteral("Parcelas não informada");
    if (!a.emissao.isValid()) l << QStringLiteral("Data de Emissao não informada");
    if (!a.vencimento.isValid()) l << QStringLiteral("Data de vencimento não informada");
    if (a.linhas.isEmpty()) l << QStringLiteral("Nenhuma parcela marcada.");
    if (!l.isEmpty()) return l;
    const QVariantMap chave{{QStringLiteral("c"), a.cliente}, {QStringLiteral("t"), a.titulo}};
    const QString onde = QStringLiteral("COD_CLI = :c AND NRO_TIT = :t");
    if (!receber.primeiraLinha(QStringLiteral("CONTASARECEBER"), onde, chave).isEmpty())
        l << QStringLiteral("Este título já existe em contas ativas.");
    else if (!receber.primeiraLinha(QStringLiteral("CONTASRECEBIDAS"), onde, chave).isEmpty())
        l << QStringLiteral("Este título já existe em contas baixadas.");
    if (!l.isEmpty()) return l;
    for (const QVariantMap& p : a.linhas) {
        if (texto(p, "TIPO_OP").toUpper() == QLatin1String("CHEQUE")) continue;
        if (!funcoes.Testa_boleto_vinculado(receber, QString::number(inteiro(p, "COD_BARRAS"))).livre()) {
            l << QStringLiteral("Existem títulos com boletos vinculados");
            break;
        }
    }
    return l;
}

void agrupa(Operacao& op, const Agrupamento& a)
{
    TdtmReceber& receber = op.receber();
    // The new title belongs to the salesperson and company of the instalments it replaces.
    QVariantMap origem;
    for (const QVariantMap& p : a.linhas)
        if (texto(p, "TIPO_OP").toUpper() != QLatin1String("CHEQUE")) {
            origem = p;
            break;
        }
    if (origem.isEmpty()) return;
    for (const QVariantMap& p : a.linhas)
        if (texto(p, "TIPO_OP").toUpper() != QLatin1String("CHEQUE")) {
            pedeBaixaDosBoletos(receber, kPorChave, {{QStringLiteral("cb"), inteiro(p, "COD_BARRAS")}});
            atualizaAberta(receber, inteiro(p, "COD_BARRAS"), kZero, QDate());
        }
    const QList<vk::Decimal> valores = divideEmParcelas(a.valor, a.parcelas);
    const QString obs = a.obs.trimmed().isEmpty() ? QStringLiteral("Titulo Agrupado") : a.obs;
    for (int i = 0; i < valores.size(); ++i)
        receber.INSERTCONTA(a.cliente, inteiro(origem, "COD_VEN"), i + 1, a.parcelas, QStringLiteral("F"), a.titulo, obs.left(50),
                            a.nomeCliente, a.emissao, a.vencimento.addDays(30LL * i), valores[i], a.valor, a.taxaDia, a.comissao,
                            QString(), QStringLiteral("0"), QStringLiteral("0"), QString::number(inteiro(origem, "COD_EMP")),
                            QString());
}

QStringList rejeicoesAlteracao(TdtmReceber& receber, AlteracaoTitulo& a)
{
    QStringList l;
    if (a.cliente <= 0) l << QStringLiteral("Cliente não informado.");
    if (a.vendedor <= 0) l << QStringLiteral("Vendedor não informado.");
    if (a.titulo.trimmed().isEmpty()) l << QStringLiteral("Titulo não informado.");
    if (!l.isEmpty()) return l;
    vk::Decimal soma;
    for (const ParcelaTitulo& p : a.lista) {
        if (p.valor <= kZero) {
            l << QStringLiteral("Parcela com valor inválido.");
            return l;
        }
        soma += p.valor;
    }
    if (a.lista.isEmpty()) {
        l << QStringLiteral("Parcela com valor inválido.");
        return l;
    }
    if (r2(soma) != r2(a.valor)) {
        l << QStringLiteral("Soma das parcelas é diferente do valor do título.");
        a.lista.last().valor = r2(a.lista.last().valor - (r2(soma) - r2(a.valor)));
        return l;
    }
    if (a.titulo != a.tituloOriginal) {
        const QVariantMap chave{{QStringLiteral("c"), a.cliente}, {QStringLiteral("t"), a.titulo}};
        const QString onde = QStringLiteral("COD_CLI = :c AND NRO_TIT = :t");
        if (!receber.primeiraLinha(QStringLiteral("CONTASARECEBER"), onde, chave).isEmpty()
            || !receber.primeiraLinha(QStringLiteral("CONTASRECEBIDAS"), onde, chave).isEmpty())
            l << QStringLiteral("Este título já existe.");
    }
    return l;
}

QString impedimentoAlteracao(TfrmFuncoesAplicativo& funcoes, TdtmReceber& receber, const QString& titulo, int cliente)
{
    const QVariantMap chave{{QStringLiteral("c"), cliente}, {QStringLiteral("t"), titulo}};
    const QString onde = QStringLiteral("COD_CLI = :c AND NRO_TIT = :t");
    if (!receber.primeiraLinha(QStringLiteral("CONTASRECEBIDAS"), onde, chave).isEmpty())
        return QStringLiteral("Título com parcelas ja baixadas.");
    for (const QVariantMap& p : receber.linhas(QStringLiteral("CONTASARECEBER"), onde, chave)) {
        const Veredicto v = funcoes.Testa_boleto_vinculado(receber, QString::number(inteiro(p, "COD_BARRAS")));
        if (!v.livre()) return v.texto;
    }
    return {};
}

void gravaAlteracao(Operacao& op, TfrmFuncoesAplicativo& funcoes, const AlteracaoTitulo& a)
{
    TdtmReceber& receber = op.receber();
    op.aplicativo();
    try {
        pedeBaixaDosBoletos(receber, QStringLiteral("COD_CLI = :c AND NRO_TIT = :t"),
                            {{QStringLiteral("c"), a.cliente}, {QStringLiteral("t"), a.tituloOriginal}});
        receber.DeleteRegistro(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_CLI = :c AND NRO_TIT = :t"),
                               {{QStringLiteral("c"), a.cliente}, {QStringLiteral("t"), a.tituloOriginal}});
    } catch (const vk::db::DbError& e) {
        if (e.isLockConflict()) throw vk::db::DbError(QString::fromUtf8(kParcelaEmOutroTerminal));
        throw;
    }
    const QString est = QStringLiteral("Est.Tit. ") + a.tituloOriginal + QStringLiteral(" - ") + a.nomeCliente;
    funcoes.GravaHistorico_(9, a.valorOriginal, est, QString(), false, false, 0, 0);
    funcoes.GravaLog_Geral(QStringLiteral("Receber"), est, false);
    for (const ParcelaTitulo& p : a.lista) {
        funcoes.GravaLog_Geral(QStringLiteral("Receber"),
                               QStringLiteral("I.Tit:%1 v.p:%2 n.p:%3 d.v:%4 c:%5")
                                   .arg(a.titulo, p.valor.toShortString(), QString::number(p.numero),
                                        p.vencimento.toString(QStringLiteral("dd/MM/yyyy")), a.nomeCliente),
                               false);
        receber.INSERTCONTA(a.cliente, a.vendedor, p.numero, a.parcelas, QStringLiteral("F"), a.titulo.left(20), a.obs.left(50),
                            a.nomeCliente, a.emissao, p.vencimento, p.valor, a.valor, a.taxaDia, a.comissao, a.tipoOp,
                            a.numeroOp.isEmpty() ? QStringLiteral("0") : a.numeroOp,
                            a.numeroCx.isEmpty() ? QStringLiteral("0") : a.numeroCx, a.empresa, QString());
    }
    funcoes.GravaHistorico_(9, a.valor, QStringLiteral("Inclusao.Tit. ") + a.titulo + QStringLiteral(" - ") + a.nomeCliente, QString(),
                            false, false, 0, 0);
}

void estornaRecebimento(Operacao& op, TfrmFuncoesAplicativo& funcoes, const Estorno& e)
{
    TdtmReceber& receber = op.receber();
    op.aplicativo();
    const QVariantMap r = receber.primeiraLinha(QStringLiteral("CONTASRECEBIDAS"), QStringLiteral("ID_COD_REC = :id"),
                                                {{QStringLiteral("id"), e.idRecebida}});
    if (r.isEmpty()) throw vk::db::DbError(QStringLiteral("Recebimento não localizado: estornado em outro terminal."));
    const bool tipo2 = inteiro(r, "NRO_CAIXA") == 2;
    const vk::Decimal jurosMaior = valor(r, "VLR_JURO") < valor(r, "VLR_JURO_CALC") ? valor(r, "VLR_JURO_CALC") : valor(r, "VLR_JURO");
    const vk::Decimal principal = valor(r, "VLR_PAG") + valor(r, "VLR_DESC") - jurosMaior;
    const QVariantMap chave{{QStringLiteral("c"), inteiro(r, "COD_CLI")}, {QStringLiteral("t"), texto(r, "NRO_TIT")},
                            {QStringLiteral("p"), inteiro(r, "NRO_PAR")}};
    const QString onde = QStringLiteral("COD_CLI = :c AND NRO_TIT = :t AND NRO_PAR = :p");
    const QVariantMap aberta = receber.primeiraLinha(QStringLiteral("CONTASARECEBER"), onde, chave);
    if (!aberta.isEmpty()) {
        // A partial receipt: the principal goes back on the open row, with its due date.
        const QDate venc = data(r, "DATA_VEN") < data(aberta, "DATA_VEN") ? data(r, "DATA_VEN") : data(aberta, "DATA_VEN");
        try {
            vk::dados::executaSql(receber, QStringLiteral("UPDATE CONTASARECEBER SET VLR_SALDO = VLR_SALDO + :a, DATA_VEN = :v "
                                                          "WHERE COD_BARRAS = :cb"),
                                  {{QStringLiteral("a"), principal}, {QStringLiteral("v"), venc},
                                   {QStringLiteral("cb"), inteiro(aberta, "COD_BARRAS")}});
        } catch (const vk::db::DbError& x) {
            if (x.isLockConflict()) throw vk::db::DbError(QString::fromUtf8(kParcelaEmOutroTerminal));
            throw;
        }
    } else {
        vk::Decimal saldo = ArredondaCasas(4, principal);
        if (saldo > valor(r, "VLR_PAR")) saldo = valor(r, "VLR_PAR");
        // The open row comes back with a key of its own (the trigger's), never the received one's.
        receber.INSERTFILE(QStringLiteral("CONTASARECEBER"), {
            QStringLiteral("COD_CLI"), QString::number(inteiro(r, "COD_CLI")),
            QStringLiteral("COD_VEN"), QString::number(inteiro(r, "COD_VEN")),
            QStringLiteral("NRO_TIT"), texto(r, "NRO_TIT").left(20),
            QStringLiteral("NRO_PAR"), QString::number(inteiro(r, "NRO_PAR")),
            QStringLiteral("TOT_PAR"), QString::number(inteiro(r, "TOT_PAR")),
            QStringLiteral("DATA_EMI"), FormataDataPadrao(QStringLiteral("MM/DD/AAAA"), data(r, "DATA_EMI")),
            QStringLiteral("DATA_VEN"), FormataDataPadrao(QStringLiteral("MM/DD/AAAA"), data(r, "DATA_VEN")),
            QStringLiteral("VLR_PAR"), valor(r, "VLR_PAR").toShortString(),
            QStringLiteral("VLR_SALDO"), saldo.toShortString(),
            QStringLiteral("VLR_TIT"), valor(r, "VLR_TIT").toShortString(),
            QStringLiteral("COMISSAO"), valor(r, "COMISSAO").toShortString(),
            QStringLiteral("OBS_TIT"), texto(r, "OBS_TIT").left(50),
            QStringLiteral("NOM_CLI"), texto(r, "NOM_CLI").left(50),
            QStringLiteral("COD_EMP"), QString::number(inteiro(r, "COD_EMP")),
            QStringLiteral("TIPO_OP"), texto(r, "TIPO_OP"),
            QStringLiteral("NUMERO_OP"), QString::number(inteiro(r, "NUMERO_OP")),
            QStringLiteral("NUMERO_CX"), QString::number(inteiro(r, "NUMERO_CX")),
            QStringLiteral("PLANO_CONTA"), texto(r, "PLANO_CONTA"),
            QStringLiteral("TAX_JDIA"), valor(r, "TAX_JDIA").toShortString(),
            QStringLiteral("VLR_JDIA"), valor(r, "VLR_JDIA").toShortString(),
            QStringLiteral("BOL_REC"), QStringLiteral("F"),
            QStringLiteral("SELECBOL"), QStringLiteral("F"),
            QStringLiteral("VLR_JUROS"), QStringLiteral("0"),
            QStringLiteral("CHEQUES"), tipo2 ? QStringLiteral("2") : QStringLiteral("F"),
        });
        if (texto(r, "TIPO_OP").toUpper() == QLatin1String("CHEQUE"))
            vk::dados::executaSql(receber, QStringLiteral("UPDATE CHEQUES SET CHQ_COMP = 'F', DATA_COMP = :d WHERE COD_CHEQUE = :c"),
                                  {{QStringLiteral("d"), QDate(1899, 12, 31)}, {QStringLiteral("c"), inteiro(r, "NUMERO_OP")}});
        if (valor(r, "VLR_CRE_UTIL") > kZero) {
            const int cod = receber.BuscaGerador(QStringLiteral("GERA_CODIGO_CREDITO"));
            receber.INSERTFILE(QStringLiteral("CREDITOS"), {
                QStringLiteral("COD_CRE"), QString::number(cod),
                QStringLiteral("COD_CLI"), QString::number(inteiro(r, "COD_CLI")),
                QStringLiteral("DATA_EMI"), FormataDataPadrao(QStringLiteral("MM/DD/AAAA"), data(r, "DATA_EMI")),
                QStringLiteral("VALOR_CRE"), valor(r, "VLR_CRE_UTIL").toShortString(),
                QStringLiteral("VLR_ORIGINAL"), QStringLiteral("0"),
                QStringLiteral("OBS_CRE"), (QStringLiteral("Estorno de parcela ") + texto(r, "NRO_TIT") + QStringLiteral("/")
                                            + texto(r, "NRO_PAR")).left(50),
            });
            // Part of this reversal: kept or undone with it.
            funcoes.GravaHistorico_(24, valor(r, "VLR_CRE_UTIL"), QStringLiteral("Estorno de crédito de ") + e.nomeCliente, QString(),
                                    false, false, 0, e.caixa);
        }
    }
    receber.DeleteRegistro(QStringLiteral("CONTASRECEBIDAS"), QStringLiteral("ID_COD_REC = :id"), {{QStringLiteral("id"), e.idRecebida}});
    const QString t = QStringLiteral("Est.Cred. ") + texto(r, "NRO_TIT") + QStringLiteral(" / ") + texto(r, "NRO_PAR")
        + QStringLiteral(" - ") + e.nomeCliente;
    funcoes.CodPlanoContas = inteiro(r, "COD_VEN");
    funcoes.GravaHistorico_(8, valor(r, "VLR_PAG"), t, texto(r, "FORMA_PAG"), tipo2, false, 0, e.caixa);
    // The book gets back what the receipt posted there: the part not paid with credits.
    const vk::Decimal noCaixaGeral = r2(valor(r, "VLR_PAG") - valor(r, "VLR_CRE_UTIL"));
    if (!e.naoLancaCaixaGeral && noCaixaGeral > kZero) {
        const int contaBanco = inteiro(r, "COD_CON_BAN") > 0
            ? inteiro(r, "COD_CON_BAN")
            : funcoes.Busca_Valor_Referencia(QStringLiteral("pc_Rec_din")).trimmed().toInt();
        funcoes.LancaCaixaGeral(op, funcoes.Busca_Valor_Referencia(QStringLiteral("pc_Est_Rec_Cli")), t, noCaixaGeral,
                                QDate::currentDate(), contaBanco);
    }
}

QString documentoTef(const QList<QVariantMap>& linhas)
{
    QString cf, nf, cb = QStringLiteral("0");
    for (const QVariantMap& p : linhas) {
        const QString tipo = texto(p, "TIPO_OP").toUpper();
        if (tipo == QLatin1String("CF")) cf = QString::number(inteiro(p, "NUMERO_OP"));
        if (tipo == QLatin1String("NF")) nf = QString::number(inteiro(p, "NUMERO_OP"));
        cb = QString::number(inteiro(p, "COD_BARRAS"));
    }
    return !cf.isEmpty() ? cf : !nf.isEmpty() ? nf : cb;
}

QString textoCobrancaSemBaixa(const QString& parcelas, const QString& valor)
{
    return QStringLiteral("O valor de R$ %1 foi cobrado no cartão, mas o recebimento de %2 não foi gravado: a conta continua em aberto. "
                          "Cancele a venda da cobrança no caixa ou receba a conta novamente.")
        .arg(valor, parcelas);
}

CaminhoCartao caminhoCartao(const QString& forma, bool tefHabilitado, bool pixSitef, bool bandeiraPdv, bool recebeTefNfce)
{
    const QString f = forma.toUpper();
    const bool cartao = f == QLatin1String("CARTAO CREDITO") || f == QLatin1String("CARTAO DEBITO") || (pixSitef && f.contains(QLatin1String("PIX")));
    if (!cartao || (!tefHabilitado && !bandeiraPdv)) return CaminhoCartao::Nenhum;
    if (recebeTefNfce) return CaminhoCartao::Frente;
    return tefHabilitado ? CaminhoCartao::Tef : CaminhoCartao::Nenhum;
}

ConsultasBaixaRetorno::ConsultasBaixaRetorno(TdtmReceber& receber)
{
    const auto q = [&](const char* sql) {
        auto r = std::make_unique<vk::db::Query>(receber.mainDb, &receber.mainTx);
        r->setSql(QString::fromLatin1(sql));
        return r;
    };
    boleto = q("SELECT FIRST 1 CHAVEBOLETO, COD_CLI, NRO_TIT, NRO_PAR FROM BOLETOS WHERE NRO_BANCO = :b AND NOSSONUMERO = :n");
    boletoPorChave = q("SELECT FIRST 1 CHAVEBOLETO, COD_CLI, NRO_TIT, NRO_PAR FROM BOLETOS WHERE NRO_BANCO = :b AND CHAVEBOLETO = :k");
    marcaPago = q("UPDATE BOLETOS SET DATAPAGAMENTO = :d WHERE NRO_BANCO = :b AND CHAVEBOLETO = :k");
    // The columns the settlement and its receipt read, not the whole row; the row locked as it
    // is fetched.
    titulo = q("SELECT COD_BARRAS, COD_CLI, COD_VEN, NRO_PAR, TOT_PAR, NRO_TIT, OBS_TIT, NOM_CLI, DATA_EMI, DATA_VEN, "
               "VLR_PAR, VLR_TIT, VLR_SALDO, TAX_JDIA, VLR_JDIA, VLR_JUROS, COMISSAO, TIPO_OP, NUMERO_OP, NUMERO_CX, "
               "COD_EMP, PLANO_CONTA FROM CONTASARECEBER WHERE COD_BARRAS = :cb WITH LOCK");
}

ConsultasBaixaRetorno::~ConsultasBaixaRetorno() = default;

ResultadoBaixaRetorno baixaPorRetorno(Operacao& op, TfrmFuncoesAplicativo& funcoes, const BaixaRetorno& b)
{
    TdtmReceber& receber = op.receber();
    // The audit row, when the log is on: with it off nothing is written there, and a second
    // database in the operation would make every commit a two-phase one.
    if (funcoes.logAtivo()) op.aplicativo();
    ResultadoBaixaRetorno res;
    std::unique_ptr<ConsultasBaixaRetorno> proprias;
    ConsultasBaixaRetorno* cq = b.consultas;
    if (!cq) {
        proprias = std::make_unique<ConsultasBaixaRetorno>(receber);
        cq = proprias.get();
    }
    // The first row of a prepared read (a code longer than its column finds nothing).
    const auto le = [](vk::db::Query& q, const QVariantMap& params) {
        q.setParams(params);
        if (!RecordApi::abreBusca(q)) return QVariantMap();
        QVariantMap linha = RecordApi::linhaAtual(q);
        q.Close();
        return linha;
    };
    QVariantMap boleto = le(*cq->boleto, {{QStringLiteral("b"), b.banco}, {QStringLiteral("n"), SoNumeros(b.nossoNumero)}});
    if (boleto.isEmpty() && b.chaveBoleto > 0)
        boleto = le(*cq->boletoPorChave, {{QStringLiteral("b"), b.banco}, {QStringLiteral("k"), b.chaveBoleto}});
    if (boleto.isEmpty()) return res;
    const int chave = inteiro(boleto, "CHAVEBOLETO");
    res.estado = EstadoBaixaRetorno::SemTitulo;
    // Rows another workstation is settling now fail at once: nothing of this walk is kept.
    try {
        cq->marcaPago->setParams({{QStringLiteral("d"), b.data}, {QStringLiteral("b"), b.banco}, {QStringLiteral("k"), chave}});
        cq->marcaPago->ExecSQL();
    } catch (const vk::db::DbError& e) {
        if (e.isLockConflict()) throw vk::db::DbError(QString::fromUtf8(kParcelaEmOutroTerminal));
        throw;
    }
    // The same payment already received from a return file: settled before.
    // (the title's key, or the slip's customer, title and instalment when it had another key).
    const auto recebidaAntes = [&](int codBarras) {
        return !receber.primeiraLinha(QStringLiteral("CONTASRECEBIDAS"),
                                      QStringLiteral("(COD_BARRAS = :cb OR (COD_CLI = :c AND NRO_PAR = :p AND NRO_TIT = :t)) "
                                                     "AND DATA_PAG = :d AND VLR_PAG = :v AND FORMA_PAG = :f"),
                                      {{QStringLiteral("cb"), codBarras}, {QStringLiteral("c"), inteiro(boleto, "COD_CLI")},
                                       {QStringLiteral("p"), inteiro(boleto, "NRO_PAR")}, {QStringLiteral("t"), texto(boleto, "NRO_TIT")},
                                       {QStringLiteral("d"), b.data}, {QStringLiteral("v"), b.pago},
                                       {QStringLiteral("f"), QString::fromUtf8(kFormaRetorno)}},
                                      QStringLiteral("ID_COD_REC"))
                    .isEmpty();
    };
    // The title is held before it is read: another workstation settling it now fails here, and
    // what is read is what this settlement changes.
    // One statement reads and holds it (the row locked as it is fetched).
    const auto seguraELe = [&](int cb) {
        vk::db::Query& q = *cq->titulo;
        try {
            q.setParam(QStringLiteral("cb"), cb);
            q.Open();
            QVariantMap linha = q.Eof() ? QVariantMap() : RecordApi::linhaAtual(q);
            q.Close();
            return linha;
        } catch (const vk::db::DbError& e) {
            q.Close();
            if (e.isLockConflict()) throw vk::db::DbError(QString::fromUtf8(kParcelaEmOutroTerminal));
            throw;
        }
    };
    QVariantMap p = chave > 0 ? seguraELe(chave) : QVariantMap();
    if (p.isEmpty()) {
        const QVariantMap outro =
            receber.primeiraLinha(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_CLI = :c AND NRO_PAR = :p AND NRO_TIT = :t"),
                                  {{QStringLiteral("c"), inteiro(boleto, "COD_CLI")}, {QStringLiteral("p"), inteiro(boleto, "NRO_PAR")},
                                   {QStringLiteral("t"), texto(boleto, "NRO_TIT")}},
                                  QStringLiteral("COD_BARRAS"));
        if (!outro.isEmpty()) p = seguraELe(inteiro(outro, "COD_BARRAS"));
    }
    if (p.isEmpty()) {
        if (recebidaAntes(chave)) res.estado = EstadoBaixaRetorno::BaixadoAntes;
        return res;
    }
    const int cb = inteiro(p, "COD_BARRAS");
    // A title still open for its whole instalment has received nothing yet (a receipt takes the
    // title away or lowers its balance; a reversal gives both back): the receipts, which have
    // no index, are looked at only for a title paid in part.
    if (r2(valor(p, "VLR_SALDO")) != r2(valor(p, "VLR_PAR")) && recebidaAntes(cb)) {
        res.estado = EstadoBaixaRetorno::BaixadoAntes;
        return res;
    }
    res.saldo = r2(valor(p, "VLR_SALDO"));
    // What the payment settles: the amount paid less the interest in it, with the rebate and
    // discount the bank granted.
    const vk::Decimal abatido = r2(b.abatimento + b.desconto);
    const vk::Decimal coberto = r2(b.pago - b.juros + abatido);
    const bool parcial = coberto < res.saldo && b.baixaParcial && b.baixaParcial(p);
    res.estado = parcial ? EstadoBaixaRetorno::Parcial : EstadoBaixaRetorno::Total;
    res.restante = parcial ? r2(res.saldo - coberto) : kZero;
    // A partial settlement lowers the balance only; the due date stays.
    ContaRecebida recebida = recebidaDaParcela(p);
    recebida.contaBanco = b.contaBanco;
    recebida.nroCaixa = QStringLiteral("1");
    recebida.obsPagamento = QStringLiteral("Baixa por Retorno de Arquivos de Boletos");
    recebida.pagamento = b.data;
    recebida.pago = b.pago;
    recebida.desconto = abatido;
    // The interest the bank charged; without one, the title's daily interest as ever.
    recebida.juros = b.juros > kZero ? r2(b.juros) : valor(p, "VLR_JDIA");
    recebida.jurosCalculado = valor(p, "VLR_JUROS");
    recebida.formaPag = QString::fromUtf8(kFormaRetorno);
    baixaParcela(receber, {recebida, res.restante, data(p, "DATA_VEN")});
    const auto v = [](const vk::Decimal& d) { return d.round(2).toString().replace(QLatin1Char('.'), QLatin1Char(',')); };
    funcoes.GravaLog_Geral(QStringLiteral("Ret.Banco"),
                           (parcial ? QStringLiteral("bx.parc:") : QStringLiteral("bx.total:")) + b.nossoNumero + QStringLiteral(" V.Pg:") +
                               v(b.pago) + QStringLiteral(" V.Bol:") + v(valor(p, "VLR_PAR")) + QStringLiteral(" Cli:") + b.nomeCliente,
                           false);
    if (b.caixaGeral) {
        const QString plano = texto(p, "PLANO_CONTA").isEmpty() ? b.planoContas : texto(p, "PLANO_CONTA");
        funcoes.LancaCaixaGeral(op, plano, QStringLiteral("Bx Tit.p/Ret.Arq. ") + texto(p, "NRO_TIT") + QLatin1Char(' ') + texto(p, "NOM_CLI"),
                                b.pago, b.data, b.contaBanco);
    }
    return res;
}

} // namespace vk::receber
