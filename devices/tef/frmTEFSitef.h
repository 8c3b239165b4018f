#pragma once
// Card payments through the SiTef client and the two web TEF services (kinds SITEF, TEF_MP,
// TEF_POS): the card sale and administrative request with payments split over up to three
// cards, their receipts, the confirmation (CNF) or non-confirmation (NCN) of an approved
// payment, the pending check that resolves what a crash left half-way, and the window of the
// administrative functions ("Funções administrativas TEF - SITEF").
//
// A payment's state lives in files only (the kind's backup folder): the answer copy
// INTPOS.001, the receipt marker TesteCupom.vkq while the customer's receipt is not printed,
// Multi\INTPOS.00n per card of a split payment, INTPOS.BKP a CNF or NCN not yet acknowledged,
// INTPOS.ESG a web request that timed out (a late approval of it is undone).
#include "devices/tef/ImpressaoTef.h"
#include "devices/tef/JanelaAdmTef.h"
#include "devices/tef/TrocaTef.h"

#include <QDateTime>
#include <QStringList>

#include <functional>

class TfrmTEFSitef : public JanelaAdmTef {
    Q_OBJECT
public:
    TfrmTEFSitef(TfrmTEFSelect& seletor, TLibFiscal& lib, QWidget* parent = nullptr);
    ~TfrmTEFSitef() override;

    // The shop's CNPJ, digits only; every caller sets it before a sale or administrative request.
    QString CnpjLoja;

    void SelecionaPastasdeTrabalho(const QString& tipo);
    // A card sale (modalities CRT or CARTDIGI, one per card, ";"-separated) or the
    // administrative request (ADM) for the document; origin EXTERNO for a caller, INTERNO for
    // a further card, NAO_HA for the administrative request; amounts of cards 1 to 3 (0: no
    // such card); card types CRE, DEB or PIX per card (web kinds). 0 approved, 1 otherwise.
    int RealizaTransacaoCRT(const QString& documento, const QString& modalidades, const QDateTime& momento,
                            const QString& origem, const QStringList& extras, const vk::Decimal& valor1,
                            const vk::Decimal& valor2, const vk::Decimal& valor3, const QString& tipoTef,
                            const QString& tiposCartao);
    // Confirm or undo the last approved payment (all its cards): 0 acknowledged, 1 kept to be
    // sent again by the pending check.
    int ConfirmaTransacao(const QString& tipo);
    int NaoConfirmaTransacao(const QString& tipo);
    QString Coleta_Valor_Da_Transacao(const QString& codigo, const QString& subcodigo) const;
    // "CNPJ", "BAND" (two digits) or "AUT" of card 1, 2 or 3 of the last payment; "VALOR" and
    // "ACRESCIMO" its approved amount as answered (fields 003 and 200).
    QString Coleta_Valores_TEF(const QString& dado, int cartao) const;
    // True when the last answer has NO receipt lines (the name says the opposite).
    bool Tem_Cupom_para_Imprimir_28() const;
    // The ATV exchange: 0 the manager answered; 1 it did not (told, and its program started).
    int VerificaGerenciadorPadrao(const QString& tipo);

    // Prints the receipts of the last payment (every card) and, with `confirma`, confirms it
    // when they printed and undoes it otherwise; without `desfazNaoImpresso` one that did not
    // print is left pending (its marker back) for the caller to undo once its own sale is
    // reversed. 0 when the last receipt printed.
    int ImprimeTransacaoCRT(const QString& forma, const QString& valor, const QString& documento, const QDateTime& momento,
                            int copias, bool confirma, const QString& tipo, bool desfazNaoImpresso = true);
    int ImprimeTransacaoADM(int copias);
    // Resolves what a kind (or "TODOS") left pending; 1 while a kept CNF or NCN is undelivered.
    int Verifica_Transacao_Pendente(const QString& tipo);
    // Receipt 1 or 2 of the last answer, with the NFC-e header.
    QString coleta_mensagem_de_impressao(int parte) const;
    bool Testa_file_multiplos(const QString& acao, const QString& n);
    void CriarArquivoTmpCupom(const QString& nome, const QString& acao);
    // The system's notices of this form (the shared notice dialog).
    void Application_MessageBox(const QString& texto, const QString& titulo = {});

    vk::tef::TrocaTef& troca() { return m_troca; }
    const QString& tipoAtual() const { return m_tipo; }

protected:
    int gerenciadorAtivo() override;
    int pedidoAdministrativo() override;
    bool semComprovante() const override { return Tem_Cupom_para_Imprimir_28(); }
    QString mensagemOperador() const override;
    void confirma() override;
    void imprimeAdministrativo(int copias) override { ImprimeTransacaoADM(copias); }
    void verificaPendentes() override { Verifica_Transacao_Pendente(QStringLiteral("TODOS")); }

private:
    struct Cartao {
        QString cnpj, bandeira, autorizacao, valor, acrescimo;
    };
    void guardaCartao(int n);
    // Runs `operacao` for each kept card of a split payment in turn (while they succeed).
    int porCartao(const std::function<int()>& operacao, bool apagaNoFim);
    // The ATV check until the manager answers, at most kTentativasAtv times; false (the cashier
    // told) when it stayed silent.
    bool repeteAtv();
    // A CNF or NCN of the current answer, kept as INTPOS.BKP until acknowledged.
    int enviaDesfecho(const QString& tipoPedido, bool idDaResposta, const std::function<void()>& antesDoAck);
    int enviaDesfechoEm(vk::tef::TrocaTef& troca, const QString& tipoPedido, bool idDaResposta,
                        const std::function<void()>& antesDoAck);
    QString mensagemNaoConfirmada(const QString& inicio, bool pendente) const;
    void resolveUmaResposta(int& resultado);
    void desfazAprovacaoTardia();
    void fechaVinculadoSePronta();
    int imprimeVias();
    bool cupomDoPagamento(const QString& documento);

    vk::tef::ImpressaoTef m_impressao;
    vk::tef::TrocaTef m_troca;
    QString m_tipo;
    bool m_multi = false;
    bool m_marcadorFica = false; // while the cards of one payment are worked through
    bool m_atvCalado = false;    // an undoing met a silent manager: the marker stays
    QStringList m_modalidades, m_tiposCartao;
    Cartao m_cartoes[3];
};

extern TfrmTEFSitef* frmTEFSitef;

inline const char* const kMsgErroClientSitef = "Erro de comunicação com client sitef. Favor ativa-lo.";
inline const char* const kMsgGerenciadorInativo = "Gerenciador Padrão não esta ATIVO.";
inline const char* const kMsgTempoEsgotado = "Tempo de espera esgotado";
