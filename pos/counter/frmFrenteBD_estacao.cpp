// What a desk needs to sell: its receipt printer, opened at the first activation and again when
// the desk's settings change it (a printer that cannot be used is told once, in one message that
// names it and the setting to change, never as one warning per call into its driver), and an
// open cash desk for the sale's money.
#include "frmFrenteBD.h"

#include "frmConfig.h"

#include <base/frmfuncvkq.h>
#include <core/Uteis.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/ui/ModalDoor.h>

#include <QAction>

namespace {

// Gathers the printer front end's warnings while it lives (each text once), in place of telling
// each of them at once.
class AvisosDaImpressora {
public:
    explicit AvisosDaImpressora(TLibFiscal* front) : m_front(front)
    {
        if (!m_front) return;
        m_antes = m_front->mensagem;
        m_front->mensagem = [this](const QString& t) {
            if (!textos.contains(t)) textos << t;
        };
    }
    ~AvisosDaImpressora()
    {
        if (m_front) m_front->mensagem = m_antes;
    }
    AvisosDaImpressora(const AvisosDaImpressora&) = delete;
    AvisosDaImpressora& operator=(const AvisosDaImpressora&) = delete;
    QStringList textos;

private:
    TLibFiscal* m_front;
    std::function<void(const QString&)> m_antes;
};

} // namespace

bool TfrmFrenteBD::abreImpressoraDaEstacao(QStringList& avisos)
{
    PortaImpressora = estacao(QStringLiteral("PORTA_COM"));
    m_modeloEstacao = estacao(QStringLiteral("MOD_IMP_F")).toInt();
    CupomNaoFiscal = estacao(QStringLiteral("CUPOM_NFISCAL")).toInt() == 1;
    mostraStatus(QStringLiteral("Aguardando comunicação com impressora"));
    const int modelo = SegundoCaixa ? m_modeloEstacao : 0;
    {
        AvisosDaImpressora coleta(LibFiscal);
        // A printer this counter opened before is let go first (another model may take its port).
        if (LibFiscal && !PrimeiraAtivacao) LibFiscal->Fiscal_EndComm();
        m_impressoraPronta = LibFiscal && LibFiscal->Fiscal_InitComm(PortaImpressora, modelo) == 1 &&
                             LibFiscal->Fiscal_ImpressoraEstaAtiva_TEF() == 1;
        avisos = coleta.textos;
    }
    m_reabreImpressora = false;
    mostraStatus(m_impressoraPronta ? QStringLiteral("Pronto") : QStringLiteral("Impressora desligada"));
    return m_impressoraPronta;
}

QString TfrmFrenteBD::textoImpressoraInutil(const QStringList& avisos) const
{
    QString texto = QStringLiteral("A impressora não esta ligada.\r\n\r\nImpressora de cupom: %1\r\nPorta da impressora: %2\r\n")
                        .arg(nomeDoModeloImpressora(m_modeloEstacao),
                             PortaImpressora.trimmed().isEmpty() ? QStringLiteral("(nenhuma)") : PortaImpressora.trimmed());
    for (const QString& a : avisos) texto += a + QStringLiteral("\r\n");
    return texto + QStringLiteral("\r\nLigue a impressora ou troque-a no menu Opções > ") + m_acaoConfig2->text() + QLatin1Char('.');
}

void TfrmFrenteBD::aplicaModeloImpressora()
{
    const ModeloImpressora m = modeloDoCodigo(modeloImpressora());
    if (LibFiscal && !LibFiscal->EmiteFiscal) TipoDocumento = QStringLiteral("MAT");
    else if (m == ModeloImpressora::Nfce) TipoDocumento = QStringLiteral("NFC-E");
    else TipoDocumento = QStringLiteral("MFD");
    ImpressoraDireta = m == ModeloImpressora::NaoFiscal;
}

bool TfrmFrenteBD::impressoraParaCupom()
{
    if (m_impressoraPronta && !m_reabreImpressora) return true;
    QStringList avisos;
    const bool pronta = abreImpressoraDaEstacao(avisos);
    aplicaModeloImpressora();
    if (!pronta) MensagemAtencao(textoImpressoraInutil(avisos));
    return pronta;
}

void TfrmFrenteBD::configuraEstacao()
{
    TfrmConfig config(m_ctx, SegundoCaixa ? QStringLiteral("FRENTE2") : SerialDoVolume(QStringLiteral("C:\\")), this);
    if (vk::ui::execModal(config) != QDialog::Accepted) return;
    // The receipt open now stays on the printer it was opened on; the next one takes the new.
    m_reabreImpressora = true;
    if (CupomAberto) return;
    QStringList avisos;
    const bool pronta = abreImpressoraDaEstacao(avisos);
    aplicaModeloImpressora();
    if (!pronta) MensagemAtencao(textoImpressoraInutil(avisos));
    else if (!avisos.isEmpty()) MensagemAtencao(avisos.join(QStringLiteral("\r\n")));
    focaMercadorias();
}

bool TfrmFrenteBD::caixaParaVenda()
{
    TfrmFuncoesAplicativo* funcoes = m_ctx.funcoesEmUso();
    if (!funcoes || funcoes->caixaDoLancamento(SegundoCaixa) > 0) return true;
    MensagemAtencao(QString::fromUtf8(vk::frente::kMsgSemCaixaAberto));
    return false;
}
