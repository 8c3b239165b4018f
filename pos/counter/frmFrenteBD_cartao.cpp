// The card data typed by hand for an NFC-e paid on a card machine outside the system, and the
// counter's items of the cash desk's fiscal operations form.
#include "frmFrenteBD.h"

#include "frmPdvLerDadosCartao.h"

#include <base/ModelosImpressora.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/ModalDoor.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

std::function<void(const Contexto&, QWidget*)> TfrmFrenteBD::relatoriosFiscais;
std::function<void(const Contexto&)> TfrmFrenteBD::cancelamentoCupons;

void TfrmFrenteBD::criaDadosCartao()
{
    if (marcado(QStringLiteral("chk_band_cartao_PDV"))) Frm_pdv_ler_dados_cartao = new TFrm_pdv_ler_dados_cartao(m_ctx, this);
}

bool TfrmFrenteBD::formaComCartaoNfce(bool primeira) const
{
    // The forms whose NFC-e payment row is a card row (a card company included): the ones that
    // need brand, acquirer and authorisation.
    const QComboBox* box = primeira ? comboForma : comboForma2;
    const QString tipo = vk::frente::tipoPagamentoNfce(box->currentIndex(), box->currentText(), !primeira);
    return tipo == QLatin1String("pgt-nfce-CREDITO") || tipo == QLatin1String("pgt-nfce-DEBITO");
}

bool TfrmFrenteBD::nfceComCartaoSemTef() const
{
    if (documentoDoTexto(TipoDocumento) != DocumentoVenda::Nfce || (m_ctx.aplicativo && m_ctx.aplicativo->TefHabilitado)) return false;
    return formaComCartaoNfce(true) || CodCartaoForma > 0 ||
           (marcado(QStringLiteral("chkSegunda_forma_pag")) && formaComCartaoNfce(false));
}

void TfrmFrenteBD::LeDadosCartaoDigitado()
{
    if (!nfceComCartaoSemTef()) return;
    Zera_Crt_band_autorizacao();
    if (!marcado(QStringLiteral("chk_band_cartao_PDV")) || !Frm_pdv_ler_dados_cartao) return;
    const auto le = [this](int slot) {
        TFrm_pdv_ler_dados_cartao& p = *Frm_pdv_ler_dados_cartao;
        // Cancel is no error: the slot keeps the reset values and the NFC-e's check tells.
        vk::ui::execModal(p);
        BandeirasCartao[slot] = p.Bandeira;
        CnpjCredenciadoras[slot] = p.CnpjCredenciadora;
        AutorizacoesCartao[slot] = p.Autorizacao;
    };
    if ((formaComCartaoNfce(true) || CodCartaoForma > 0) && valorDe(edtVlrPago1) > 0) le(0);
    if (marcado(QStringLiteral("chkSegunda_forma_pag")) && formaComCartaoNfce(false) && valorDe(edtVlrPago2) > 0) le(1);
}

void TfrmFrenteBD::criaMenuOperacoesFiscais(QMenu* menu)
{
    m_acaoRelatorios = menu->addAction(QStringLiteral("Relatórios "));
    m_acaoRelatorios->setObjectName(QStringLiteral("Relatorios1"));
    m_acaoRelatorios->setEnabled(bool(relatoriosFiscais));
    connect(m_acaoRelatorios, &QAction::triggered, this, [this] {
        if (relatoriosFiscais) relatoriosFiscais(m_ctx, this);
    });
    m_acaoCancelamentoCupons = menu->addAction(QStringLiteral("Cancelamento de cupons de venda"));
    m_acaoCancelamentoCupons->setObjectName(QStringLiteral("Cancelamentodecuponsdevenda1"));
    m_acaoCancelamentoCupons->setEnabled(bool(cancelamentoCupons));
    connect(m_acaoCancelamentoCupons, &QAction::triggered, this, [this] {
        if (cancelamentoCupons) cancelamentoCupons(m_ctx);
    });
}
