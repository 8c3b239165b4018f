#pragma once
// The Argox label printer as the label form drives it: the six calls of the maker's library
// (open, darkness, text, bar code, print a row, close), and the project's own driver that takes
// them and writes PPLA commands. Each job is kept as the raw command file of the work folder
// (C:\DriveVKQ\<file of the open call>) and its bytes go to the port: a parallel or serial port
// through the report engine's port writer, "REDE" to the printer's network address.
#include <QByteArray>
#include <QString>

#include <functional>

namespace vk::etiquetas {

class ImpressoraArgox {
public:
    virtual ~ImpressoraArgox() = default;
    // selecao: 1..3 LPT1..LPT3, 4..6 COM1..COM3, 10 the network address in `arquivo`.
    virtual void A_CreatePrn(int selecao, const QString& arquivo) = 0;
    virtual void A_Set_Darkness(int escuro) = 0;
    virtual void A_Prn_Text(int x, int y, int orientacao, int fonte, int tipo, int multH, int multV, char modo, int numerico,
                            const QString& texto) = 0;
    virtual void A_Prn_Barcode(int x, int y, int orientacao, char tipo, int estreita, int larga, int altura, char modo,
                               int numerico, const QString& dados) = 0;
    virtual void A_Print_Out(int largura, int altura, int copias, int quantidade) = 0;
    virtual void A_ClosePrn() = 0;
};

// The port text of the settings (edtPortaArgox) as the open call's selection: LPT1..3 are 1..3,
// COM1..3 are 4..6, REDE is 10; 0 for any other text.
int selecaoDaPorta(const QString& porta);

// Sends a job's bytes where the port stands: a network address (a host, "host:port") as a raw
// printer socket, a path through the drive mapping, a port name through writeToPort (with its
// per-port settings). False, with the reason, when nothing reached the printer.
bool enviaParaImpressora(const QByteArray& dados, const QString& porta, const QString& enderecoRede, QString* erro);

// Texts in the printer's code page (Windows-1252).
QByteArray textoImpressora(const QString& texto);

class EscritorPpla : public ImpressoraArgox {
public:
    // `pastaTrabalho` is the work folder as the settings write it (C:\DriveVKQ).
    explicit EscritorPpla(const QString& pastaTrabalho = QStringLiteral("C:\\DriveVKQ"));

    void A_CreatePrn(int selecao, const QString& arquivo) override;
    void A_Set_Darkness(int escuro) override;
    void A_Prn_Text(int x, int y, int orientacao, int fonte, int tipo, int multH, int multV, char modo, int numerico,
                    const QString& texto) override;
    void A_Prn_Barcode(int x, int y, int orientacao, char tipo, int estreita, int larga, int altura, char modo, int numerico,
                       const QString& dados) override;
    void A_Print_Out(int largura, int altura, int copias, int quantidade) override;
    void A_ClosePrn() override;

    // The network address used by selection 10 comes in the open call; the others' devices
    // come from the port names.
    // The first failure of the run (a port that did not take the bytes), empty when none.
    const QString& erro() const { return m_erro; }
    // The raw file of the last job, as written.
    QString arquivoJob() const { return m_arquivoJob; }

private:
    QString m_pasta;
    QString m_arquivoJob;
    QString m_porta;    // LPT1... or empty for the network
    QString m_endereco; // selection 10
    bool m_aberta = false;
    int m_escuro = -1;
    QByteArray m_registros; // the label's records since the last print
    QByteArray m_job;       // the whole job since the open call
    QString m_erro;
};

} // namespace vk::etiquetas
