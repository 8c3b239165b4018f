#include "RegistroNota.h"
#include <base/frmfuncvkq.h>

#include <data/Operacao.h>
#include <data/RecordApi.h>
#include <data/VezGerador.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <QStringList>

namespace vk::notas {

namespace {

const QString kLinks = QStringLiteral("LINK_OPERACAO");

// A slice of digits as a number; 0 when empty or when anything but a digit is in it.
int numeroDosDigitos(const QString& s)
{
    if (s.isEmpty()) return 0;
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > 127) return 0;
    bool ok = false;
    const int n = s.toInt(&ok);
    return ok ? n : 0;
}

LinkOperacao linkDaLinha(const QVariantMap& l)
{
    return {l.value(QStringLiteral("MANDA_OPER")).toString(), l.value(QStringLiteral("MANDA_NRO_OPE")).toInt(),
            l.value(QStringLiteral("MANDA_COD_CLI")).toInt(), l.value(QStringLiteral("RECEB_OPER")).toString(),
            l.value(QStringLiteral("RECEB_NRO_OPE")).toInt(), l.value(QStringLiteral("RECEB_COD_CLI")).toInt()};
}

} // namespace

int integradorDoMomento(const QTime& hora)
{
    return hora.isValid() ? hora.msecsSinceStartOfDay() / 1000 : 0;
}

QString tipoNotaDoCfop(const QString& cfop)
{
    const QString c = cfop.trimmed();
    return c.startsWith(QLatin1Char('1')) || c.startsWith(QLatin1Char('2')) || c.startsWith(QLatin1Char('3'))
               ? QStringLiteral("E")
               : QStringLiteral("S");
}

QVariantMap cabecalhoNota(RecordApi& api, int nroVen, int integrador)
{
    if (integrador < 0)
        return api.primeiraLinha(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :v"), {{QStringLiteral("v"), nroVen}});
    return api.primeiraLinha(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :v AND INTEGRADOR = :i"),
                             {{QStringLiteral("v"), nroVen}, {QStringLiteral("i"), integrador}});
}

QList<QVariantMap> itensNota(RecordApi& api, const IdNota& id)
{
    return api.linhas(QStringLiteral("ITENS_NOTA"), QStringLiteral("NRO_VEN = :v AND INTEGRADOR = :i"),
                      {{QStringLiteral("v"), id.nroVen}, {QStringLiteral("i"), id.integrador}}, QStringLiteral("NRO_ITEM"));
}

bool numeroNotaJaGravado(RecordApi& api, int nroNota, int empresa)
{
    return !api.primeiraLinha(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_NOTA = :n AND COD_EMP = :e"),
                              {{QStringLiteral("n"), nroNota}, {QStringLiteral("e"), empresa}}, QStringLiteral("NRO_VEN"))
                .isEmpty();
}

QVariantMap colunasObservacao(const QString& texto)
{
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList linhas = t.split(QLatin1Char('\n'));
    QVariantMap c;
    for (int i = 1; i <= 12; ++i) c.insert(QStringLiteral("HIST%1").arg(i), QString());
    for (int i = 0; i < 11 && i < linhas.size(); ++i) {
        // Lines 1 to 5 go to HIST7..HIST11, lines 6 to 11 to HIST1..HIST6.
        const int coluna = i < 5 ? 7 + i : i - 4;
        c.insert(QStringLiteral("HIST%1").arg(coluna), linhas[i].left(49));
    }
    c.insert(QStringLiteral("OBS_GERAL"), texto);
    return c;
}

TipoComplemento tipoComplemento(const QString& adcItem10)
{
    if (adcItem10 == kMarcaCombustivel) return TipoComplemento::Combustivel;
    if (adcItem10 == kMarcaVeiculo) return TipoComplemento::Veiculo;
    if (adcItem10 == kMarcaLotesVenda) return TipoComplemento::LotesVenda;
    if (adcItem10.startsWith(kMarcaNumeroSerie)) return TipoComplemento::NumeroSerie;
    return TipoComplemento::Livre;
}

QString numeroSerieDoComplemento(const QString& adcItem10)
{
    return tipoComplemento(adcItem10) == TipoComplemento::NumeroSerie ? adcItem10.mid(kMarcaNumeroSerie.size()) : QString();
}

LinkOperacao linkOrdemServico(int nroVen, int cliente, int ordem)
{
    return {kOperNota, nroVen, cliente, kOperOrdem, ordem, cliente};
}

LinkOperacao linkCompra(int nroVen, int cliente, int nroNotaCompra, int fornecedor)
{
    return {kOperNota, nroVen, cliente, kOperCompra, nroNotaCompra, fornecedor};
}

int numeroDaChave(const QString& chave)
{
    return numeroDosDigitos(chave.trimmed().mid(25, 9));
}

int serieDaChave(const QString& chave)
{
    return numeroDosDigitos(chave.trimmed().mid(22, 3));
}

QList<LinkOperacao> linksDocumentoReferenciado(int nroVen, int cliente, int numero, const QString& serie,
                                               const QString& chave)
{
    QList<LinkOperacao> r;
    if (numero > 0) {
        QString digitos = QStringLiteral("0");
        for (QChar c : serie)
            if (c.isDigit() && c.unicode() < 128) digitos += c;
        r << LinkOperacao{kOperNota, nroVen, cliente, kOperCupomMfd, numero, numeroDosDigitos(digitos)};
    }
    if (!chave.trimmed().isEmpty())
        r << LinkOperacao{kOperNota, nroVen, cliente, kOperCupomNfce, numeroDaChave(chave), serieDaChave(chave)};
    return r;
}

void gravaLinks(RecordApi& api, const QList<LinkOperacao>& links)
{
    for (const LinkOperacao& l : links)
        api.INSERTFILE(kLinks, {QStringLiteral("MANDA_OPER"), l.mandaOper, QStringLiteral("MANDA_NRO_OPE"), QString::number(l.mandaNro),
                                QStringLiteral("MANDA_COD_CLI"), QString::number(l.mandaCli), QStringLiteral("RECEB_OPER"), l.recebOper,
                                QStringLiteral("RECEB_NRO_OPE"), QString::number(l.recebNro), QStringLiteral("RECEB_COD_CLI"),
                                QString::number(l.recebCli)});
}

QList<LinkOperacao> linksDaNota(RecordApi& api, int nroVen, int cliente)
{
    QList<LinkOperacao> r;
    for (const QVariantMap& l : api.linhas(kLinks, QStringLiteral("MANDA_OPER = :o AND MANDA_NRO_OPE = :n AND MANDA_COD_CLI = :c"),
                                           {{QStringLiteral("o"), kOperNota}, {QStringLiteral("n"), nroVen}, {QStringLiteral("c"), cliente}}))
        r << linkDaLinha(l);
    return r;
}

void apagaLinksDaNota(RecordApi& api, int nroVen, int cliente)
{
    api.DeleteRegistro(kLinks, QStringLiteral("MANDA_OPER = :o AND MANDA_NRO_OPE = :n AND MANDA_COD_CLI = :c"),
                       {{QStringLiteral("o"), kOperNota}, {QStringLiteral("n"), nroVen}, {QStringLiteral("c"), cliente}});
}

namespace {
bool haLinkRecebido(RecordApi& api, const QString& oper, int nro, int cod)
{
    return !api.primeiraLinha(kLinks, QStringLiteral("RECEB_OPER = :o AND RECEB_NRO_OPE = :n AND RECEB_COD_CLI = :c"),
                              {{QStringLiteral("o"), oper}, {QStringLiteral("n"), nro}, {QStringLiteral("c"), cod}},
                              QStringLiteral("MANDA_NRO_OPE"))
                .isEmpty();
}
} // namespace

bool compraJaFaturada(RecordApi& api, int nroNotaCompra, int fornecedor)
{
    return haLinkRecebido(api, kOperCompra, nroNotaCompra, fornecedor);
}

bool ordemJaFaturada(RecordApi& api, int ordem, int cliente)
{
    return haLinkRecebido(api, kOperOrdem, ordem, cliente);
}

namespace {

QVariantMap chaveBloqueio(int ordem);

// The stored invoice of that kind that bills the order (0 when none).
int notaDaOrdem(TdtmAplicativo& api, int ordem, FaturaDaOrdem tipo)
{
    vk::db::Query q(api.mainDb,
                    QStringLiteral("SELECT FIRST 1 n.NRO_VEN FROM LINK_OPERACAO k JOIN NOTA_FISCAL n ON n.NRO_VEN = k.MANDA_NRO_OPE "
                                   "AND n.COD_CLI = k.MANDA_COD_CLI WHERE k.MANDA_OPER = :m AND k.RECEB_OPER = :r AND k.RECEB_NRO_OPE = :o "
                                   "AND coalesce(n.E_NFSE, 'F') ") +
                        (tipo == FaturaDaOrdem::Servicos ? QStringLiteral("= 'T'") : QStringLiteral("<> 'T'")),
                    {{QStringLiteral("m"), kOperNota}, {QStringLiteral("r"), kOperOrdem}, {QStringLiteral("o"), ordem}}, &api.mainTx);
    q.Open();
    return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

} // namespace

QString recusaOrdensNaNota(TdtmAplicativo& api, const QList<int>& ordens, FaturaDaOrdem tipo)
{
    for (int o : ordens) {
        vk::db::Query q(api.mainDb, QStringLiteral("SELECT STATUS_ORD FROM ORDEM_SERVICO WHERE COD_ORD = :o"), {{QStringLiteral("o"), o}}, &api.mainTx);
        q.Open();
        if (q.Eof()) return kOrdemNaoEncontrada.arg(o);
        const int status = q.Fields(0).AsInteger();
        q.Close();
        if (status <= 1) return kOrdemOrcamento.arg(o);
        // An order open on a workstation's entry screen would be saved back over the billing.
        if (!api.primeiraLinha(kLinks, kOndeBloqueioOs, chaveBloqueio(o), QStringLiteral("MANDA_NRO_OPE")).isEmpty())
            return QString::fromUtf8("Ordem de serviço %1: ").arg(o) + kOrdemEmUso;
        if (const int nota = notaDaOrdem(api, o, tipo); nota > 0)
            return (tipo == FaturaDaOrdem::Servicos ? kOrdemFaturadaServicos : kOrdemFaturadaMercadorias).arg(o).arg(nota);
    }
    return {};
}

bool notaCobra(const QString& nroTitulo)
{
    return nroTitulo.trimmed().toUpper() != QLatin1String("OUTRAS OPERACOES");
}

QString faturaOrdensNaNota(TdtmAplicativo& api, const QList<int>& ordens, FaturaDaOrdem tipo, int nroVen, int cliente, const QDate& data,
                           const QString& nroTitulo)
{
    for (int o : ordens) {
        vk::db::Query t(api.mainDb, QStringLiteral("UPDATE ORDEM_SERVICO SET STATUS_ORD = STATUS_ORD WHERE COD_ORD = :o"), {{QStringLiteral("o"), o}},
                        &api.mainTx);
        t.ExecSQL();
    }
    if (const QString recusa = recusaOrdensNaNota(api, ordens, tipo); !recusa.isEmpty()) return recusa;
    const bool cobra = notaCobra(nroTitulo);
    // The workshop took the order's money: an invoice that takes it again would count it twice.
    if (cobra)
        for (int o : ordens)
            switch (faturamentoDaOrdem(api, o)) {
            case FaturamentoDaOrdem::NaOficina: return kOrdemFaturadaNaOficina.arg(o);
            case FaturamentoDaOrdem::NoCupom: return kOrdemFaturadaNoCupom.arg(o);
            default: break;
            }
    QList<LinkOperacao> links;
    for (int o : ordens) {
        links << linkOrdemServico(nroVen, cliente, o);
        if (!cobra) continue; // no money taken: the workshop bills it
        vk::db::Query u(api.mainDb,
                        QStringLiteral("UPDATE ORDEM_SERVICO SET STATUS_ORD = 4, DATA_FAT = coalesce(DATA_FAT, :d) WHERE COD_ORD = :o "
                                       "AND STATUS_ORD IN (2, 3)"),
                        {{QStringLiteral("o"), o}, {QStringLiteral("d"), data}}, &api.mainTx);
        u.ExecSQL();
    }
    gravaLinks(api, links);
    return {};
}

void reabreOrdensSemNota(RecordApi& api, const QList<int>& ordens, const QString& nroTitulo)
{
    if (!notaCobra(nroTitulo)) return; // it billed nothing: whatever billed its orders stands
    for (int o : ordens) {
        vk::db::Query u(api.mainDb,
                        QStringLiteral("UPDATE ORDEM_SERVICO o SET o.STATUS_ORD = 3, o.DATA_FAT = NULL WHERE o.COD_ORD = :o AND o.STATUS_ORD = 4 "
                                       "AND NOT ") +
                            kNotaCobradaDaOrdem,
                        parametrosDaOrdem(o), &api.mainTx);
        u.ExecSQL();
    }
}

void devolveOrdensDaNota(RecordApi& api, int nroVen, int cliente, const QString& nroTitulo)
{
    QList<int> ordens;
    for (const LinkOperacao& l : linksDaNota(api, nroVen, cliente))
        if (l.recebOper == kOperOrdem) ordens << l.recebNro;
    if (ordens.isEmpty()) return;
    api.DeleteRegistro(kLinks, QStringLiteral("MANDA_OPER = :o AND MANDA_NRO_OPE = :n AND MANDA_COD_CLI = :c AND RECEB_OPER = :r"),
                       {{QStringLiteral("o"), kOperNota}, {QStringLiteral("n"), nroVen}, {QStringLiteral("c"), cliente}, {QStringLiteral("r"), kOperOrdem}});
    reabreOrdensSemNota(api, ordens, nroTitulo);
}

LinkOperacao notaDoCupomNfce(RecordApi& api, int cupom, int caixa)
{
    const QVariantMap l = api.primeiraLinha(kLinks, QStringLiteral("RECEB_NRO_OPE = :n AND RECEB_COD_CLI = :c AND RECEB_OPER = :o"),
                                            {{QStringLiteral("o"), kOperCupomNfce}, {QStringLiteral("n"), cupom}, {QStringLiteral("c"), caixa}});
    return l.isEmpty() ? LinkOperacao{} : linkDaLinha(l);
}

namespace {

QVariantMap chaveBloqueio(int ordem)
{
    return {{QStringLiteral("o"), kOperBloqueioOs}, {QStringLiteral("n"), ordem}};
}

// A release on its own, in the lock's short transaction.
void apagaBloqueio(vk::db::Database& db, vk::db::Transaction& tx, const QString& onde, const QVariantMap& p)
{
    vk::db::Query q(db, QStringLiteral("DELETE FROM ") + kLinks + QStringLiteral(" WHERE ") + onde, p, &tx);
    q.ExecSQL();
}

// The lock's short transaction: its own on the main connection, committed at once, apart from
// the working transaction and any operation open on it (neither committed early nor waited for).
template <typename Trabalho>
void emTransacaoCurta(TdtmAplicativo& m, Trabalho&& trabalho)
{
    vk::db::Transaction tx(m.mainDb);
    tx.start();
    trabalho(tx);
    if (!tx.commit()) throw vk::db::DbError(QStringLiteral("Bloqueio da ordem de serviço não gravado"));
}

} // namespace

bool bloqueiaOrdem(TdtmAplicativo& m, int ordem)
{
    // Test and insert under the GERADOR turn: of two workstations taking the same order at the
    // same moment the second waits for the first's commit, then sees its row.
    bool tomou = false;
    emTransacaoCurta(m, [&](vk::db::Transaction& tx) {
        aguardaVezGerador(m.mainDb, tx);
        const QVariantMap p = chaveBloqueio(ordem);
        vk::db::Query q(m.mainDb, QStringLiteral("SELECT FIRST 1 MANDA_NRO_OPE FROM ") + kLinks + QStringLiteral(" WHERE ") + kOndeBloqueioOs, p, &tx);
        q.Open();
        if (!q.Eof()) return;
        q.Close();
        vk::db::Query i(m.mainDb, QStringLiteral("INSERT INTO ") + kLinks + QStringLiteral(" (MANDA_OPER, MANDA_NRO_OPE) VALUES (:o, :n)"), p, &tx);
        i.ExecSQL();
        tomou = true;
    });
    return tomou;
}

void liberaOrdem(Operacao& op, int ordem)
{
    op.aplicativo().DeleteRegistro(kLinks, kOndeBloqueioOs, chaveBloqueio(ordem));
}

void liberaOrdem(TdtmAplicativo& m, int ordem)
{
    emTransacaoCurta(m, [&](vk::db::Transaction& tx) { apagaBloqueio(m.mainDb, tx, kOndeBloqueioOs, chaveBloqueio(ordem)); });
}

void liberaControleOs(TdtmAplicativo& m)
{
    emTransacaoCurta(m, [&](vk::db::Transaction& tx) {
        apagaBloqueio(m.mainDb, tx, QStringLiteral("MANDA_OPER = :o"), {{QStringLiteral("o"), kOperBloqueioOs}});
    });
}

} // namespace vk::notas
