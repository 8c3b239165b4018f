#pragma once
// Print files for character printers (dot-matrix and text receipt printers on a parallel,
// serial or shared port): the work file names in C:\DriveVKQ, the print job that sends a text
// file to a port, the escape sequences of the print modes and a page writer for text reports
// of 135 or 79 columns with the company heading and footer.
//
// A print job is written as the two lines the shops know ("net use <port> <share> /Yes",
// "Type <file> > <port>"), but it is never run by a command interpreter: ExecutaLote reads
// those lines and copies the file's bytes to the port's device, or hands the file to the named
// print queue of a share (started with an argument list), and reports a failed copy.
#include "devices/drivers/TextoCupom.h"

#include <QFile>
#include <QString>

class TfrmPrint {
public:
    explicit TfrmPrint(const Contexto& contexto);

    // The work file of a kind ("MERGE", "PRN", "NOTA", "PEDIDO", "DATABASE"), as a Windows
    // path in C:\DriveVKQ; the file is made to exist with its contents kept.
    QString NomePrint(const QString& tipo);
    // The print job file: with a share (MontaPrnt also without one) the "net use" line, then
    // the "Type" line; each ends with CR LF.
    bool MontaPrnt2(const QString& lote, const QString& arquivo, const QString& porta, const QString& compartilhamento);
    bool MontaPrnt(const QString& lote, const QString& arquivo, const QString& porta, const QString& compartilhamento);
    // Runs a print job file; false with the reason when the copy failed.
    bool ExecutaLote(const QString& lote, QString* erro = nullptr);
    // The sequence of a print mode (1..6); any other mode answers `atual` unchanged.
    static QByteArray Compactacao(int modo, const QByteArray& atual = QByteArray());

    // ---- the page writer over ArquivoRelatorio ----
    bool abreRelatorio(const QString& arquivoWindows);
    void fechaRelatorio();
    void Cabecalho(const QString& titulo, bool largo);
    void Rodape(bool largo);
    void GravaLinha(const QString& texto, bool fimDeLinha);
    void GravaComp(const QString& texto, bool fimDeLinha);

    int PaginaAtual = 0;
    int PrimeiraPagina = 1;
    int LinhaPagina = 0;
    QString DataEmissao;

private:
    void escreve(const QString& texto, bool fimDeLinha);
    Contexto m_ctx;
    QFile m_relatorio;
};

// Sends a print file (a Windows path) to a port or a share's print queue, never through a
// command interpreter; false with the reason when it could not be sent.
bool enviaArquivoParaPorta(const QString& arquivo, const QString& porta, const QString& compartilhamento,
                           QString* erro = nullptr);
