// The recovery of a sale interrupted during its close (the program killed, a power cut). The
// close writes the sale as it is to be stored into the temporary sale log before the receipt is
// closed ("VENDA_A_GRAVAR"), a line when the printer closed the receipt ("VENDA_CUPOM_FECHADO")
// and one after the commit ("VENDA_GRAVADA"). When the counter opens, before the pending card
// payments are resolved, the last recorded sale without its end is looked at: a receipt that
// was closed (the log says so, the fiscal printer's coupon number and state confirm it, or the
// emitter authorised the NFC-e, asked again when its answer never reached the counter) is
// stored from the record once the cashier confirms; otherwise the record is dropped, an NFC-e
// number the emitter did not authorise is given back and a coupon left open is cancelled.
// Storing refuses a coupon already stored, so a record is never stored twice. While the sale is
// not resolved its card payment waits (`vendaEmRecuperacao`), so that the payment is confirmed
// only for a stored sale and undone only for an absent one.
#include "frmFrenteBD.h"

#include <pos/counter/rules/ConsultasFrente.h>

#include <pos/sale/GravacaoVenda.h>

#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <core/negocio/NumerosTomados.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <devices/frontend/LibFiscal.h>
#include <fiscal/nfe/EmissorNfe.h>
#include <fiscal/nfe/EmitenteNfe.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kRegistro = QStringLiteral("VENDA_A_GRAVAR");
const QString kFechado = QStringLiteral("VENDA_CUPOM_FECHADO");
const QString kNaoFechado = QStringLiteral("VENDA_NAO_FECHADA");
const QString kGravada = QStringLiteral("VENDA_GRAVADA");
const QString kDescartada = QStringLiteral("VENDA_DESCARTADA");
const QString kDesfeita = QStringLiteral("VENDA_TEF_DESFEITA");

// The log files of this month and the last, newest first.
QStringList arquivosDoLog(const QString& atual)
{
    QFileInfoList arquivos;
    const QDate hoje = QDate::currentDate();
    for (const QDate& d : {hoje, hoje.addMonths(-1)}) {
        const QDir pasta(vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\tmp\\Ano%1\\Mes%2").arg(d.year()).arg(d.month())));
        arquivos += pasta.entryInfoList({QStringLiteral("memotmp*.txt")}, QDir::Files);
    }
    std::stable_sort(arquivos.begin(), arquivos.end(),
                     [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    QStringList r;
    for (const QFileInfo& f : arquivos)
        if (f.absoluteFilePath() != QFileInfo(atual).absoluteFilePath()) r << f.absoluteFilePath();
    return r;
}

struct Evento {
    QString tipo, id, valor;
};

// The sale events of one log file, in the order written.
QList<Evento> eventosDoArquivo(const QString& caminho)
{
    QList<Evento> r;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return r;
    while (!f.atEnd()) {
        const QString linha = QString::fromUtf8(f.readLine()).trimmed();
        const int seta = linha.indexOf(QLatin1String(" -> "));
        if (seta < 0 || !linha.mid(seta + 4).startsWith(QLatin1String("VENDA_"))) continue;
        const QString msg = linha.mid(seta + 4);
        Evento e;
        e.tipo = msg.section(QLatin1Char(' '), 0, 0);
        e.id = msg.section(QLatin1Char(' '), 1, 1);
        e.valor = msg.section(QLatin1Char(' '), 2);
        if (!e.id.isEmpty()) r << e;
    }
    return r;
}

} // namespace

RegistroVendaLog TfrmFrenteBD::ultimaVendaDoLog() const
{
    return ultimaVendaDoLog(m_log.arquivoAtual());
}

RegistroVendaLog TfrmFrenteBD::ultimaVendaDoLog(const QString& atual)
{
    RegistroVendaLog r;
    const QStringList arquivos = arquivosDoLog(atual);
    // The newest file with a sale event names the last sale; its events may run back into an
    // older file when the log was split at its line limit.
    int lidos = 0;
    for (const QString& a : arquivos) {
        const QList<Evento> eventos = eventosDoArquivo(a);
        if (eventos.isEmpty()) continue;
        if (r.id.isEmpty()) r.id = eventos.last().id;
        for (auto it = eventos.crbegin(); it != eventos.crend(); ++it) {
            if (it->id != r.id) continue;
            if (it->tipo == kRegistro) r.json = it->valor;
            else if (it->tipo == kFechado && r.numeroFechado.isEmpty()) r.numeroFechado = it->valor, r.fechado = true;
            else if (it->tipo == kDesfeita) r.desfeito = true;
            else if (it->tipo == kGravada || it->tipo == kDescartada || it->tipo == kNaoFechado) r.encerrado = true;
        }
        if (!r.json.isEmpty() || r.encerrado || ++lidos > 3) break;
    }
    return r;
}

void TfrmFrenteBD::registraNumeroNfce(const QString& evento, int serie, int numero)
{
    if (numero <= 0) return;
    insertLog_Tmp(evento + QLatin1Char(' ') + QString::number(serie) + QLatin1Char(' ') + QString::number(numero));
    m_log.sincroniza();
}

void TfrmFrenteBD::devolveNumerosNfcePerdidos()
{
    if (!m_ctx.aplicativo || !m_ctx.funcoesEmUso()) return;
    // The numbers of the last run that took any (its file, the newest with such lines).
    QList<QPair<int, int>> abertos; // series, number
    int lidos = 0;
    for (const QString& a : arquivosDoLog(m_log.arquivoAtual())) {
        QFile f(a);
        if (!f.open(QIODevice::ReadOnly)) continue;
        bool algum = false;
        while (!f.atEnd()) {
            const QString linha = QString::fromUtf8(f.readLine()).trimmed();
            const int seta = linha.indexOf(QLatin1String(" -> NFCE_"));
            if (seta < 0) continue;
            const QStringList p = linha.mid(seta + 4).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (p.size() != 3) continue;
            algum = true;
            const QPair<int, int> n{p[1].toInt(), p[2].toInt()};
            if (p[0] == QLatin1String("NFCE_TOMADO")) abertos.removeAll(n), abertos << n;
            else if (p[0] == QLatin1String("NFCE_DEVOLVIDO")) abertos.removeAll(n);
        }
        if (algum || ++lidos >= 3) break;
    }
    // Whether the emitter used a number is known only with the fiscal database.
    if (abertos.isEmpty() || !m_ctx.nfe) return;
    if (!m_ctx.nfe->mainDb.connected()) {
        try {
            m_ctx.nfe->dtmConectBanco(true);
        } catch (const vk::db::DbError&) {
            return;
        }
    }
    const int empresa = m_ctx.funcoesEmUso()->Load_Cod_Empresa().toInt();
    for (const auto& [serie, numero] : abertos) {
        if (numero <= 0 || vendaEmRecuperacao(QString::number(numero))) continue;
        vk::db::Query cupom(m_ctx.aplicativo->mainDb,
                            QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL WHERE NRO_CUPOM = :n AND NRO_CX = :s AND MODELO_ECF = 'NFC-E'"),
                            {{QStringLiteral("n"), numero}, {QStringLiteral("s"), serie}});
        cupom.Open();
        if (cupom.Fields(0).AsInteger() > 0) continue; // used by a stored sale
        const QVariantMap d = m_ctx.nfe->primeiraLinha(QStringLiteral("DANFENFE"), QStringLiteral("NRO_NOTA = :n AND SERIE_NOTA = :s AND MODELO_NF = 65"),
                                                       {{QStringLiteral("n"), numero}, {QStringLiteral("s"), QString::number(serie)}});
        if (d.value(QStringLiteral("STATUS_NFE")).toInt() >= 2) continue; // authorised, cancelled or voided: the emitter used it
        if (!vk::numeros::devolve(*m_ctx.funcoesEmUso(), QStringLiteral("NFCE"), numero, empresa, serie)) continue;
        insertLog_Tmp(QStringLiteral("numero da NFC-e %1 nao usado: devolvido").arg(numero));
        registraNumeroNfce(QStringLiteral("NFCE_DEVOLVIDO"), serie, numero);
    }
}

int TfrmFrenteBD::ultimoCupomGravadoDoLog()
{
    // This run's file too (a sale the recovery stored at this opening); a few files back at most.
    int lidos = 0;
    for (const QString& a : arquivosDoLog(QString())) {
        const QList<Evento> eventos = eventosDoArquivo(a);
        for (auto it = eventos.crbegin(); it != eventos.crend(); ++it)
            if (it->tipo == kGravada) return it->valor.section(QLatin1Char(' '), 0, 0).toInt();
        if (++lidos >= 20) break;
    }
    return 0;
}

void TfrmFrenteBD::registraVendaNoLog(const QString& numero)
{
    m_idVendaLog = QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('-') + QString::number(IntegradorVenda);
    const vk::frente::VendaFechada venda = montaVendaFechada();
    QJsonObject o;
    o.insert(QStringLiteral("venda"), QJsonDocument::fromJson(venda.paraJson().toUtf8()).object());
    o.insert(QStringLiteral("numero"), numero);
    QJsonArray pacotes;
    for (int p : pacotesDaVenda()) pacotes.append(p);
    o.insert(QStringLiteral("pacotes"), pacotes);
    registraNoLog(kRegistro, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

void TfrmFrenteBD::registraNoLog(const QString& evento, const QString& valor)
{
    if (m_idVendaLog.isEmpty()) return;
    insertLog_Tmp(evento + QLatin1Char(' ') + m_idVendaLog + (valor.isEmpty() ? QString() : QLatin1Char(' ') + valor));
    // The recovery relies on these lines: they reach the disk before the close goes on.
    m_log.sincroniza();
    if (evento != kRegistro && evento != kFechado && evento != kDesfeita) m_idVendaLog.clear();
}

bool TfrmFrenteBD::vendaGravadaNoBanco(const Contexto& ctx, const QString& documento)
{
    bool ok = false;
    const qint64 numero = documento.trimmed().toLongLong(&ok);
    if (!ok || numero <= 0 || !ctx.aplicativo) return false;
    // A card payment is confirmed for a sale stored lately under that coupon number.
    const vk::frente::Consulta consulta = vk::frente::consultaVendaDesde(ctx.aplicativo->mainDb, numero, QDate::currentDate().addDays(-1));
    vk::db::Query& q = *consulta;
    q.Open();
    return !q.Eof();
}

bool TfrmFrenteBD::vendaEmRecuperacao(const QString& documento)
{
    bool ok = false;
    const qint64 numero = documento.trimmed().toLongLong(&ok);
    if (!ok || numero <= 0) return false;
    // Every file, the one being written too: it holds the end the recovery wrote.
    const RegistroVendaLog r = ultimaVendaDoLog(QString());
    if (r.id.isEmpty() || r.encerrado || r.json.isEmpty()) return false;
    // The payment carries the NFC-e number or the printer's coupon number of the sale.
    const QJsonObject o = QJsonDocument::fromJson(r.json.toUtf8()).object();
    const QJsonObject v = o.value(QStringLiteral("venda")).toObject();
    for (const QString& n : {o.value(QStringLiteral("numero")).toString(), r.numeroFechado, QString::number(v.value(QStringLiteral("NumeroNfce")).toInt()),
                             v.value(QStringLiteral("NumeroCupom")).toString()})
        if (n.trimmed().toLongLong() == numero) return true;
    return false;
}

namespace {

// The NFC-e's hand-over the emitter has not taken, taken back: its copy stopped half way
// (vk::nfe::copiaDeEntrega) is removed, and its file still waiting in the exchange folder is
// renamed away. True when a waiting file was taken back: the emitter never saw the document.
bool retiraEntregaNaoTomada(vk::nfe::EmissorNfe& emissor, int numero, int serie)
{
    emissor.Nome_dos_arquivos(QStringLiteral("nfce"), QStringLiteral("-fil"), numero, serie);
    const QString arquivo = emissor.arquivoAlvo;
    if (QFileInfo(arquivo).isRelative()) return false;
    vk::nfe::limpaEntregasParadas(QFileInfo(arquivo).absolutePath(), arquivo);
    if (!QFile::exists(arquivo)) return false;
    // The emitter takes only names ending in ".txt": either it took the file already (the rename
    // fails) or it never will.
    const QString retirado = arquivo + QStringLiteral(".retirado");
    QFile::remove(retirado);
    if (!QFile::rename(arquivo, retirado)) return false;
    QFile::remove(retirado);
    return true;
}

} // namespace

int TfrmFrenteBD::estadoNfceInterrompida(const QString& cnpj, int numero, int serie)
{
    const int estado = vk::nfe::statusDoDocumento(*m_ctx.nfe, cnpj, 65, numero, serie);
    if (estado > 1 || !frmPrintNotasQel) return estado;
    vk::nfe::EmissorNfe& emissor = frmPrintNotasQel->emissor();
    emissor.AjustaCnpj_do_Emitente(cnpj, QStringLiteral("65"));
    // A hand-over the emitter never took (stopped while it was handed over, or before the emitter
    // came to it) is taken back: the document was not emitted, and its number serves again.
    if (retiraEntregaNaoTomada(emissor, numero, serie)) {
        insertLog_Tmp(QStringLiteral("NFC-e interrompida %1/%2 retirada do emissor: nao emitida").arg(numero).arg(serie));
        return 0;
    }
    // Only a document handed over and still waiting can have been authorised unseen.
    if (estado != 1) return estado;
    // Its own answer, when it came after the program stopped; else the emitter is asked.
    if (emissor.ColetaRetorno(QStringLiteral("Nota"), QString(), 65, serie, numero, QString()) == 0) {
        insertLog_Tmp(QStringLiteral("consulta da NFC-e interrompida %1/%2").arg(numero).arg(serie));
        emissor.ConsultarNFE(QStringLiteral("ATUALIZARSTATUS"), cnpj, {numero, serie}, 65);
        if (!emissor.resposta.temResultado) return -1;
    } else {
        // Settled by its own answer: a consultation's answer an earlier opening left (it came
        // after the program stopped waiting) is stale.
        emissor.Nome_dos_arquivos(QStringLiteral("resp-consulta"), QStringLiteral("-resp"), numero, serie, QStringLiteral("DELETAR"));
    }
    return vk::nfe::statusDoDocumento(*m_ctx.nfe, cnpj, 65, numero, serie);
}

bool TfrmFrenteBD::cupomJaGravado(const vk::frente::VendaFechada& venda, const QString& numero, const QString& idRegistro) const
{
    const int caixa = venda.NumeroNfce > 0 ? venda.SerieNfce : venda.CaixaImpressora.trimmed().toInt();
    // Under its coupon number and desk; or, for the models whose stored number comes from the
    // numbering generator, a sale of that desk and amount stored since the record was written
    // (no other sale is made before the recovery runs).
    const QDateTime registro = QDateTime::fromMSecsSinceEpoch(idRegistro.section(QLatin1Char('-'), 0, 0).toLongLong());
    const vk::frente::Consulta consulta = vk::frente::consultaVendaInterrompida(
        m_ctx.aplicativo->mainDb, numero.toLongLong(), caixa, registro.date(),
        QTime(registro.time().hour(), registro.time().minute(), registro.time().second()), venda.ValorAPagar);
    vk::db::Query& q = *consulta;
    q.Open();
    return !q.Eof();
}

void TfrmFrenteBD::RecuperaVendaInterrompida()
{
    const RegistroVendaLog r = ultimaVendaDoLog();
    if (r.id.isEmpty() || r.encerrado || r.json.isEmpty()) return;
    const QJsonObject o = QJsonDocument::fromJson(r.json.toUtf8()).object();
    vk::frente::VendaFechada venda;
    const bool lida = vk::frente::VendaFechada::deJson(QString::fromUtf8(QJsonDocument(o.value(QStringLiteral("venda")).toObject()).toJson(QJsonDocument::Compact)), venda);
    m_idVendaLog = r.id;
    if (!lida) {
        registraNoLog(kDescartada, QStringLiteral("ilegivel"));
        return;
    }
    insertLog_Tmp(QStringLiteral("recuperacao da venda interrompida ") + r.id);
    QString numero = r.numeroFechado;
    bool fechado = r.fechado;
    const bool nfce = documentoDoTexto(venda.TipoDocumento) == DocumentoVenda::Nfce || modeloDoCodigo(venda.ModeloImpressora) == ModeloImpressora::Nfce;
    QString estadoImpressora;
    if (!nfce && venda.EmiteFiscal && LibFiscal) LibFiscal->Fiscal_StatusECF(6, estadoImpressora);
    const int empresa = m_ctx.funcoesEmUso() ? m_ctx.funcoesEmUso()->Load_Cod_Empresa().toInt() : 0;
    const QString cnpj = m_ctx.funcoesEmUso() && nfce ? m_ctx.funcoesEmUso()->Load_CNPJ_Empresa(empresa) : QString();
    int estadoNfce = 0;
    bool nfceNaoAutorizada = false;
    if (!fechado && nfce && m_ctx.nfe && m_ctx.funcoesEmUso() && venda.NumeroNfce > 0) {
        // An NFC-e the emitter authorised is a closed receipt, whether or not its answer
        // reached the counter before it stopped.
        estadoNfce = estadoNfceInterrompida(cnpj, venda.NumeroNfce, venda.SerieNfce);
        if (estadoNfce < 0) {
            // Not known: neither stored nor dropped (nor its payment decided) until it is.
            MensagemAtencao(QStringLiteral("A NFC-e %1 da venda interrompida não teve resposta do emissor.\r\n"
                                           "A venda será verificada novamente na próxima abertura da frente de caixa.")
                                .arg(venda.NumeroNfce));
            m_idVendaLog.clear();
            return;
        }
        fechado = estadoNfce >= 2 && estadoNfce <= 5;
        nfceNaoAutorizada = estadoNfce <= 1;
        numero = QString::number(venda.NumeroNfce);
    } else if (!fechado && !nfce && venda.EmiteFiscal && LibFiscal) {
        // The fiscal printer confirms it: the coupon of the record is its last one, and closed.
        QString atual;
        LibFiscal->Fiscal_StatusECF(1, atual);
        const QString registrado = o.value(QStringLiteral("numero")).toString();
        fechado = !registrado.isEmpty() && atual.trimmed().toLongLong() == registrado.toLongLong() &&
                  estadoImpressora == QLatin1String("FECHADO");
        numero = registrado;
    }
    if (numero.isEmpty()) numero = o.value(QStringLiteral("numero")).toString();
    const QString modo = venda.chkPermiteDigCupom.left(1);
    if (fechado && (modo == QLatin1String("1") || modo == QLatin1String("3")) && !venda.NumeroCupom.isEmpty()) numero = venda.NumeroCupom;

    if (r.desfeito) {
        // Its card payment was undone after the receipt closed: the sale is not stored, and the
        // coupon or the NFC-e, when still valid, is cancelled as the close would have done.
        registraNoLog(kDescartada, QStringLiteral("pagamento desfeito"));
        MensagemAtencao(QStringLiteral("A venda interrompida teve o pagamento com cartão desfeito e não será gravada.\r\n"
                                       "O documento %1 será cancelado.").arg(numero));
        if (nfce && venda.NumeroNfce > 0 && frmPrintNotasQel) {
            const int estado = vk::nfe::statusDoDocumento(*m_ctx.nfe, cnpj, 65, venda.NumeroNfce, venda.SerieNfce);
            if (estado >= 2 && estado <= 5)
                frmPrintNotasQel->emissor().CancelarNFE(QStringLiteral("ENVIAR"), cnpj, QStringLiteral("Pagamento com cartão não confirmado pelo TEF"),
                                                       {venda.NumeroNfce, venda.SerieNfce}, 65);
        } else if (!nfce && LibFiscal && venda.EmiteFiscal) {
            QString atual;
            LibFiscal->Fiscal_StatusECF(1, atual);
            if (atual.trimmed().toLongLong() == o.value(QStringLiteral("numero")).toString().toLongLong())
                LibFiscal->Fiscal_CancelaCupom(QStringLiteral("Operador"), QStringLiteral("ABERTO"));
        }
        return;
    }
    if (!fechado) {
        registraNoLog(kDescartada, QString());
        MensagemAtencao(QStringLiteral("A venda interrompida não foi concluída na impressora e não será gravada."));
        // An NFC-e number the emitter did not authorise serves the next sale (one it cancelled
        // itself does not).
        if (nfceNaoAutorizada && m_ctx.aplicativo)
            vk::numeros::devolve(*m_ctx.funcoesEmUso(), QStringLiteral("NFCE"), venda.NumeroNfce, empresa, venda.SerieNfce);
        // A coupon still open is cancelled as the first item of a sale does.
        if (estadoImpressora == QLatin1String("ABERTO") && ConfirmaSimNao(QStringLiteral("Deseja cancelar cupom anterior?")) &&
            senhaElimCupom(QStringLiteral("Senha para eliminar cupom"), false)) {
            LibFiscal->Fiscal_CancelaCupom(QStringLiteral("Operador"), QStringLiteral("ABERTO"));
            LibFiscal->Fiscal_AvancaLinha(9);
        }
        return;
    }
    if (cupomJaGravado(venda, numero, r.id)) {
        // Stored before the program stopped: only its end was missing from the log.
        registraNoLog(kGravada, numero);
        return;
    }
    if (!ConfirmaSimNao(QStringLiteral("Venda interrompida: o cupom %1 de R$ %2 foi fechado e não foi gravado.\r\nDeseja gravar esta venda agora?")
                            .arg(numero, venda.ValorAPagar.round(2).toString()))) {
        if (m_ctx.funcoesEmUso())
            m_ctx.funcoesEmUso()->GravaLog_Geral(QStringLiteral("REC_VENDA"), QStringLiteral("Nao gravada pelo operador: cupom ") + numero, true);
        registraNoLog(kDescartada, QStringLiteral("operador"));
        // An authorised NFC-e left without its sale is offered for cancellation at the emitter.
        if (nfce && venda.NumeroNfce > 0 && frmPrintNotasQel)
            frmPrintNotasQel->Consultar_Cancelar_NFCE(cnpj, venda.NumeroNfce, venda.SerieNfce);
        return;
    }
    venda.NumeroCupom = numero;
    venda.Pacotes.clear();
    for (const auto& p : o.value(QStringLiteral("pacotes")).toArray()) venda.Pacotes << p.toInt();
    QString gravado = numero;
    const QString erro = armazenaVenda([&](QString& g) { return gravaVendaFechada(venda, g); }, gravado, [this] {
        if (!m_operacaoVenda->commit()) return false;
        registraNoLog(kGravada, CupomGravado);
        return true;
    });
    ReceberPendente = false;
    if (!erro.isEmpty()) {
        // The record stays: the next opening offers it again.
        MensagemAtencao(QStringLiteral("A venda interrompida não foi gravada: ") + erro);
        m_idVendaLog.clear();
        return;
    }
    vk::ui::ShowMessage(QStringLiteral("Venda %1 gravada.").arg(numero));
    if (!m_mensagemCredito.isEmpty()) vk::ui::ShowMessage(m_mensagemCredito);
    m_mensagemCredito.clear();
}
