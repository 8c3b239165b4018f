#pragma once
// Card payments through the dial-up TEF manager (kind TEF_PAYGO, folders under C:\TEF_DIAL\):
// one card per request, the wait of a card payment bounded, receipts printed as card-linked receipts of the fiscal
// coupon, and the window of the administrative functions ("Funções administrativas TEF -
// discado"). Its payments follow the receipt marker as the SiTef ones do, so the pending check
// confirms a payment whose receipt was printed and undoes one whose receipt was not.
#include "devices/tef/ImpressaoTef.h"
#include "devices/tef/JanelaAdmTef.h"
#include "devices/tef/TrocaTef.h"

#include <QDateTime>

class TfrmTEF : public JanelaAdmTef {
    Q_OBJECT
public:
    TfrmTEF(TfrmTEFSelect& seletor, TLibFiscal& lib, QWidget* parent = nullptr);
    ~TfrmTEF() override;

    // A card sale (the amount already in whole cents, digits only) or, with modality ADM, the
    // administrative request. 0 approved, 1 otherwise.
    int RealizaTransacaoCRT(const QString& documento, const QString& valorCentavos, const QString& modalidade,
                            const QDateTime& momento);
    void ConfirmaTransacao();
    void NaoConfirmaTransacao();
    QString Coleta_Valor_Da_Transacao(const QString& codigo) const;
    bool Tem_Cupom_para_Imprimir_28() const;
    int VerificaGerenciadorPadrao();
    // Prints every receipt line `copias` times, card-linked to the fiscal coupon when
    // `vinculado`, then confirms (printed) or undoes (not printed); without `desfazNaoImpresso`
    // one not printed is left pending, its marker standing, for the caller to undo once its own
    // sale is reversed. 0 printed.
    int ImprimeTransacaoCRT(const QString& forma, const QString& valor, const QString& documento, const QDateTime& momento,
                            int copias, bool vinculado, bool desfazNaoImpresso = true);
    int ImprimeTransacaoADM(int copias);
    int Verifica_Transacao_Pendente();

    vk::tef::TrocaTef& troca() { return m_troca; }

protected:
    int gerenciadorAtivo() override { return VerificaGerenciadorPadrao(); }
    int pedidoAdministrativo() override;
    bool semComprovante() const override { return Tem_Cupom_para_Imprimir_28(); }
    QString mensagemOperador() const override { return Coleta_Valor_Da_Transacao(QStringLiteral("030")); }
    void confirma() override { ConfirmaTransacao(); }
    void imprimeAdministrativo(int copias) override { ImprimeTransacaoADM(copias); }
    void verificaPendentes() override { Verifica_Transacao_Pendente(); }

private:
    // The ATV check until the manager answers, at most kTentativasAtv times; false (the cashier
    // told) when it stayed silent.
    bool repeteAtv();
    // A late approval of a request that timed out (INTPOS.ESG) is undone.
    void desfazAprovacaoTardia();
    void enviaDesfecho(const QString& tipoPedido);
    void marcador(bool cria);
    void fechaVinculadoSePronta();
    QString texto() const;

    vk::tef::ImpressaoTef m_impressao;
    vk::tef::TrocaTef m_troca;
};

extern TfrmTEF* frmTEF;

inline const char* const kMsgTempoEsgotadoDiscado = "Tempo de espera esgotado";
inline const char* const kMsgGerenciadorDiscadoInativo = "Gerenciador padrão não esta ATIVO, e sera ativado automaticamente";
