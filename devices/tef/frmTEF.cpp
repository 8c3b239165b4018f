#include "devices/tef/frmTEF.h"

#include "devices/tef/Tef.h"
#include "devices/tef/frmTEFSelect.h"

#include <devices/frontend/LibFiscal.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>

#include <QDir>
#include <algorithm>
#include <QFile>

using namespace vk::tef;

TfrmTEF* frmTEF = nullptr;

namespace {

QString linha(const char* campo, const QString& valor)
{
    return QLatin1String(campo) + QStringLiteral(" = ") + valor;
}

} // namespace

TfrmTEF::TfrmTEF(TfrmTEFSelect& seletor, TLibFiscal& lib, QWidget* parent)
    : JanelaAdmTef(QStringLiteral("frmTEF"), QStringLiteral("Funções administrativas TEF - discado"), 40, seletor, lib, parent),
      m_impressao(lib)
{
    m_troca.pastas = PastasTef::doTipo(QLatin1String(kPaygo));
    m_troca.pausaAntesDoAck = true;
    QDir().mkpath(vk::os::localPath(m_troca.pastas.trabalho));
    m_troca.criaPastasDeBackup();
    m_troca.OpenClose_File_TEF(QStringLiteral("ABRIR"));
}

TfrmTEF::~TfrmTEF()
{
    m_troca.OpenClose_File_TEF(QStringLiteral("FECHAR"));
    if (frmTEF == this) frmTEF = nullptr;
}

void TfrmTEF::marcador(bool cria)
{
    if (cria) gravaArquivoInteiro(m_troca.marcador(), QByteArrayLiteral("teste\r\n"));
    else TrocaTef::Delete_File_TEF(m_troca.marcador());
}

int TfrmTEF::RealizaTransacaoCRT(const QString& documento, const QString& valorCentavos, const QString& modalidade,
                                 const QDateTime&)
{
    // A late answer to a request that timed out is undone before anything new is asked.
    desfazAprovacaoTardia();
    const QString id = TrocaTef::MontaIdentificador();
    m_troca.identificador = id;
    QStringList pedido{linha("000-000", modalidade), linha("001-000", id)};
    if (modalidade.toUpper() != QLatin1String("ADM")) pedido << linha("002-000", documento) << linha("003-000", valorCentavos);
    pedido << linha("999-999", QStringLiteral("0"));
    m_troca.texto = pedido.join(QStringLiteral("\r\n"));
    TrocaTef::Delete_File_TEF(m_troca.respostaSts());
    // From the hand-over on the manager may approve: until the receipt is out, a stop of the
    // program must read "not printed" and undo it at the next start.
    marcador(true);
    if (!m_troca.CriarArquivo(QStringLiteral("INTPOS.001"), m_troca.texto) || m_troca.Recebeu_Arquivo_INTPOSSTS_Valido(7) != 0) {
        marcador(false);
        return 1;
    }

    int resultado = 1;
    // Bounded: a manager that acknowledged and never answers, or answers only what is not an
    // answer to this request, gives the counter back after the wait of a card payment.
    for (int consultas = 1;; ++consultas) {
        pontoTef(QStringLiteral("aguardando"));
        EsperaTef(500);
        // Another request's answer (or no answer at all: garbage) is taken away.
        if (QFile::exists(m_troca.resposta001()) && m_troca.IntPos_001_Igual_Enviado(id)) {
            desfazAprovacaoTardia();
            TrocaTef::Delete_File_TEF(m_troca.resposta001());
        }
        if (!QFile::exists(m_troca.resposta001())) {
            if (consultas <= limiteDeConsultas(QString())) continue;
            vk::ui::ShowMessage(QString::fromUtf8(kMsgTempoEsgotadoDiscado), QStringLiteral("Atenção"));
            m_troca.apagaResposta(false);
            // The manager may still approve it: the next request or pending check undoes that.
            QFile anteriores(m_troca.esgotado());
            QByteArray registro = anteriores.open(QIODevice::ReadOnly) ? anteriores.readAll() : QByteArray();
            anteriores.close();
            gravaArquivoInteiro(m_troca.esgotado(), registro + (linha("001-000", id) + QStringLiteral("\r\n")).toLatin1());
            marcador(false);
            break;
        }
        m_troca.Baixa_Buffer_IntPos001();
        m_troca.Coletar_Todos_os_dados_do_INTPOS001();
        const QString mensagem = Coleta_Valor_Da_Transacao(QStringLiteral("030"));
        if (Coleta_Valor_Da_Transacao(QStringLiteral("009")) == QLatin1String("0")) {
            resultado = 0;
            if (Tem_Cupom_para_Imprimir_28() && !mensagem.isEmpty()) vk::ui::ShowMessage(mensagem, QString());
        } else {
            marcador(false);
            if (Tem_Cupom_para_Imprimir_28()) {
                if (!mensagem.isEmpty()) vk::ui::ShowMessage(mensagem, QStringLiteral("Atenção"));
                m_troca.apagaResposta(false);
            }
        }
        break;
    }
    TrocaTef::Delete_File_TEF(m_troca.requisicao001());
    return resultado;
}

bool TfrmTEF::repeteAtv()
{
    for (int i = 0; i < kTentativasAtv; ++i)
        if (VerificaGerenciadorPadrao() == 0) return true;
    vk::ui::ShowMessage(QString::fromUtf8(kMsgAtvDesistiu), QStringLiteral("Atenção"));
    return false;
}

void TfrmTEF::desfazAprovacaoTardia()
{
    if (!QFile::exists(m_troca.esgotado()) || !QFile::exists(m_troca.resposta001())) return;
    // One line per request that timed out, its identifier.
    QFile f(m_troca.esgotado());
    if (!f.open(QIODevice::ReadOnly)) return;
    QStringList ids = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    f.close();
    const auto casa = std::find_if(ids.begin(), ids.end(),
                                   [&](const QString& l) { return !m_troca.IntPos_001_Igual_Enviado(TrocaTef::Dados_Do_Campo(l)); });
    if (casa == ids.end()) return; // another answer
    ids.erase(casa);
    m_troca.Coletar_Todos_os_dados_do_INTPOS001();
    if (Coleta_Valor_Da_Transacao(QStringLiteral("009")) == QLatin1String("0")) {
        enviaDesfecho(QStringLiteral("NCN"));
        vk::ui::ShowMessage(QStringLiteral("Cancelada a Transação\r\n") + texto(), QString());
    }
    m_troca.apagaResposta(false);
    if (ids.isEmpty()) TrocaTef::Delete_File_TEF(m_troca.esgotado());
    else gravaArquivoInteiro(m_troca.esgotado(), (ids.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

void TfrmTEF::enviaDesfecho(const QString& tipoPedido)
{
    m_troca.identificador = TrocaTef::MontaIdentificador();
    QStringList pedido{linha("000-000", tipoPedido), linha("001-000", m_troca.identificador)};
    const QString documento = Coleta_Valor_Da_Transacao(QStringLiteral("002"));
    if (!documento.isEmpty() || tipoPedido == QLatin1String("NCN")) pedido << linha("002-000", documento);
    for (const char* c : {"010", "012", "027"})
        pedido << linha((QByteArray(c) + "-000").constData(), Coleta_Valor_Da_Transacao(QLatin1String(c)));
    pedido << linha("999-999", QStringLiteral("0"));
    m_troca.texto = pedido.join(QStringLiteral("\r\n"));
    m_troca.CriarArquivo(QStringLiteral("INTPOS.001"), m_troca.texto);
}

void TfrmTEF::fechaVinculadoSePronta()
{
    if (m_lib.Fiscal_ImpressoraEstaAtiva_TEF() == 1) m_lib.Fiscal_FechaCupomVinculado();
}

void TfrmTEF::ConfirmaTransacao()
{
    marcador(false);
    // Silent: the answer copy stays without its marker, which the pending check confirms.
    if (!repeteAtv()) return;
    if (!Tem_Cupom_para_Imprimir_28()) enviaDesfecho(QStringLiteral("CNF"));
    m_troca.apagaResposta(false);
}

void TfrmTEF::NaoConfirmaTransacao()
{
    if (!repeteAtv()) {
        // Silent: the marker stands with the answer copy, so the pending check undoes it.
        if (QFile::exists(m_troca.backup001())) marcador(true);
        return;
    }
    if (!QFile::exists(m_troca.backup001()) && !QFile::exists(m_troca.resposta001())) {
        marcador(false);
        return;
    }
    if (!QFile::exists(m_troca.resposta001())) copiaArquivoInteiro(m_troca.backup001(), m_troca.resposta001());
    m_troca.Coletar_Todos_os_dados_do_INTPOS001();
    enviaDesfecho(QStringLiteral("NCN"));
    vk::ui::ShowMessage(QStringLiteral("Cancelada a Transação\r\n") + texto(), QString());
    m_troca.apagaResposta(false);
    marcador(false); // after the answer: a stop before reads "not printed" and undoes again
    fechaVinculadoSePronta();
}

// Network, NSU and amount of the answer for the operator's notices, each only when given.
QString TfrmTEF::texto() const
{
    QString m;
    const QString rede = Coleta_Valor_Da_Transacao(QStringLiteral("010"));
    const QString nsu = Coleta_Valor_Da_Transacao(QStringLiteral("012"));
    const QString valor = Coleta_Valor_Da_Transacao(QStringLiteral("003"));
    if (!rede.isEmpty()) m += QStringLiteral(" Rede: ") + rede + QStringLiteral("\r\n");
    if (!nsu.isEmpty()) m += QStringLiteral("  NSU: ") + nsu + QStringLiteral("\r\n");
    if (!valor.isEmpty()) m += QStringLiteral("Valor: ") + valorEmReais(valor);
    return m;
}

QString TfrmTEF::Coleta_Valor_Da_Transacao(const QString& codigo) const
{
    return m_troca.valorDoCodigo(codigo);
}

bool TfrmTEF::Tem_Cupom_para_Imprimir_28() const
{
    return m_troca.Tem_Cupom_para_Imprimir_28();
}

int TfrmTEF::VerificaGerenciadorPadrao()
{
    TrocaTef::Delete_File_TEF(m_troca.respostaSts());
    if (m_troca.perguntaSeAtivo() == 0) return 0;
    repaint();
    vk::ui::ShowMessage(QString::fromUtf8(kMsgGerenciadorDiscadoInativo));
    iniciaGerenciador(QLatin1String(kPaygo));
    return 1;
}

int TfrmTEF::ImprimeTransacaoCRT(const QString& forma, const QString& valor, const QString& documento, const QDateTime&,
                                 int copias, bool vinculado, bool desfazNaoImpresso)
{
    const QString recibo = m_seletor.Retorna_cabecalho_NFC_e(m_lib.ModeloCorrente) + m_troca.linhasDoComprovante(0);
    const int r = m_impressao.Somente_Imprime_Transacao_CRT(recibo, copias, vinculado, true, forma, valor, documento);
    if (r != 0) {
        // Not printed: the marker still stands, so a stop reads "not printed".
        if (desfazNaoImpresso) NaoConfirmaTransacao();
        else fechaVinculadoSePronta();
    } else {
        marcador(false); // printed: a stop from here on is confirmed at the next start
        ConfirmaTransacao();
    }
    return r;
}

int TfrmTEF::ImprimeTransacaoADM(int copias)
{
    return ImprimeTransacaoCRT(QString(), QString(), QString(), QDateTime(), copias, false);
}

int TfrmTEF::Verifica_Transacao_Pendente()
{
    if (!m_seletor.ligado(QLatin1String(kPaygo))) return 0;
    // The payment of a sale the counter has not resolved yet waits for it.
    if (const QString documento = m_troca.documentoPendente(); vendaEmRecuperacao(documento)) {
        vk::ui::ShowMessage(avisoVendaEmRecuperacao(documento), QString());
        return 1;
    }
    if (QFile::exists(m_troca.backup001())) copiaArquivoInteiro(m_troca.backup001(), m_troca.resposta001());
    desfazAprovacaoTardia();
    if (!QFile::exists(m_troca.resposta001())) return 0;
    if (!repeteAtv()) return 1; // left as it is for the next check
    m_troca.Coletar_Todos_os_dados_do_INTPOS001();
    if (Tem_Cupom_para_Imprimir_28()) {
        m_troca.apagaResposta(false);
        return 0;
    }
    const QString documento = Coleta_Valor_Da_Transacao(QStringLiteral("002"));
    const bool gravada = vendaGravada(documento);
    const bool aprovada = Coleta_Valor_Da_Transacao(QStringLiteral("009")) == QLatin1String("0");
    m_seletor.InitCom(m_seletor.PortaImpressora);
    if ((QFile::exists(m_troca.marcador()) || !aprovada) && !gravada) {
        enviaDesfecho(QStringLiteral("NCN"));
        vk::ui::ShowMessage(QStringLiteral("Última transação TEF foi cancelada.\r\n\r\n") + texto(), QString());
    } else {
        // Printed but not confirmed, or a sale already stored (its receipt printed again).
        if (gravada)
            m_impressao.Somente_Imprime_Transacao_CRT(m_seletor.Retorna_cabecalho_NFC_e(m_lib.ModeloCorrente)
                                                          + m_troca.linhasDoComprovante(0),
                                                      1);
        enviaDesfecho(QStringLiteral("CNF"));
        vk::ui::ShowMessage(QStringLiteral("Última transação TEF foi confirmada. Favor reimprimir último cupom.\r\n\r\n") + texto(),
                            QString());
    }
    marcador(false);
    m_troca.apagaResposta(false);
    fechaVinculadoSePronta();
    m_lib.Fiscal_EndComm();
    return 0;
}

int TfrmTEF::pedidoAdministrativo()
{
    return RealizaTransacaoCRT(QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("ADM"), AgoraTef());
}
