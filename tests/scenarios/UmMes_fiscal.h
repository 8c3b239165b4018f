#pragma once
// The month's tax files, on the data the month's scenario leaves (UmMes.h): the SPED settings
// typed in their window, the month's EFD ICMS/IPI and EFD-Contribuições generated in the
// generation window and sent to the accountant through the tests' SMTP server, the Sintegra
// file and the sectioned export for the outside fiscal system. Every file is read back against
// the structural checkers (tests/support/EstruturaSped.h, EstruturaSintegra.h) and against the
// month's documents as the test lists them by its own SQL.
#include "UmMesInterrompido.h"

#include "tests/support/SmtpSink.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

#include <memory>

namespace vk::test {

class UmMesFiscal : public UmMesInterrompido {
public:
    // The accountant's address the settings name.
    static constexpr const char* kEmailContador = "contador@escritorio-contabil.com.br";
    // The folder typed in the settings, as a user of the program writes it.
    static constexpr const char* kPastaSped = "C:\\Contabilidade\\Sped\\";

    // The whole month (UmMes's steps) up to its close.
    void mesInteiro();
    // The SPED settings typed in their window ("Configuração SPED PIS/COFINS"), with the output
    // of the validation program (PVA) or of the outside fiscal system (EFD).
    void configuraSped(bool saidaEfd = false);
    // The company's state registration typed in its window (the one the NF-e issuer has): 0000
    // of EFD ICMS/IPI requires it.
    void inscricaoEstadual();
    // The shop's e-mail account, on the test's SMTP server.
    void contaDeEmail();
    // A run of the generation window for the month ("SPED FISCAL" or "SPED PIS / COFINS", every
    // document), the offer to send the file answered as `oferta` says; what the window told.
    enum class Oferta { Envia, Recusa, Nenhuma };
    // `recusa`: the message that refuses the run (closed), when one is due; `unidades`: the
    // units (by their short name) the run asks to name, in order, when no offer follows.
    QString rodaGeracao(bool fiscal, Oferta oferta, const QString& foto, const QString& recusa = {}, const QStringList& unidades = {});
    void respondeGeracao(Oferta oferta, const QString& foto);
    // The month's file generated in the generation window: EFD ICMS/IPI (`fiscal`) or
    // EFD-Contribuições; `enviar` answers the offer to send it to the accountant. The file's
    // bytes (empty when none was written).
    QByteArray geraEfd(bool fiscal, bool enviar, const QString& foto);
    // The month's Sintegra file written in its window; its lines.
    QStringList geraSintegra();
    // The sectioned export of the month (the settings' output "EFD"); its section files' names.
    QStringList geraSeccionada();

    // The month's documents as the test's own SQL lists them.
    struct Documento {
        QString tipo;   // "NF-e", "NFC-e", "compra", "CT-e"
        QString numero; // the number as the files write it (no leading zeros)
        QString chave;  // the 44-digit key, when it has one
        bool cancelado = false;
        bool saida = true;
    };
    QList<Documento> documentosDoMes();
    // The documents of another month the files must not carry (numbers and keys).
    QList<Documento> documentosDeOutroMes();

    // Every document of the month once in the files, none of another month, the cancelled ones
    // as their layouts mark them; the CT-e apart (`comCte`).
    void confereDocumentos(const QByteArray& fiscal, const QByteArray& contribuicoes, const QStringList& sintegra, bool comCte);

    // The files' taxes against the month's documents as the test's own SQL adds them up: the
    // ICMS-ST the shop retained by the customer's state (C100 and E210), its own ICMS (none for a
    // Simples Nacional company), the IPI of its notes and PIS/COFINS of its NF-e by situation.
    void confereTributos(const QByteArray& fiscal, const QByteArray& contribuicoes);

    // Where the files go on this machine.
    static QString pastaSped();
    // The file of a kind ("Efd_Fiscal_Pva_" ...) in the folder, or empty.
    static QString arquivoSped(const QString& prefixo);
    QDate inicio() const { return QDate(m_mes.year(), m_mes.month(), 1); }
    QDate fim() const { return QDate(m_mes.year(), m_mes.month(), m_mes.daysInMonth()); }

    // The carry of ICMS kept for the month (its settings key) as stored now.
    QString carryDoMes();

    std::unique_ptr<SmtpSink> smtp;

protected:
    void SetUp() override;
    QString pastaDoFilho() const override { return QStringLiteral("um_mes_fiscal/interrompido"); }
    QDate m_mes = QDate::currentDate();
};

} // namespace vk::test
