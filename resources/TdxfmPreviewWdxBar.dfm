object dxfmPreviewWdxBar: TdxfmPreviewWdxBar
  Caption = 'Print Preview'
  ClientHeight = 461
  ClientWidth = 893
  Font.Name = 'Tahoma'
  Font.Height = -11
  KeyPreview = True
  Position = poDefault
  ShowHint = True
  object dxBarManager: TdxBarManager
    AutoHideEmptyBars = True
    Categories.Strings = (
      'File'
      'Explorer'
      'Edit'
      'Insert'
      'View'
      'Format'
      'Zoom'
      'Tools'
      'Go'
      'Help'
      'Built-in Menus'
      'Shortcut Menus'
      'New Menu')
    Images = ilToolBar
    MenusShowRecentItemsFirst = False
    ShowShortCutInHint = True
    StretchGlyphs = False
    UseSystemFont = True
    OnBarVisibleChange = dxBarManagerBarVisibleChange
    OnShowCustomizingForm = dxBarManagerShowCustomizingForm
    OnHideCustomizingForm = dxBarManagerHideCustomizingForm
    Bars = <
      item
        Caption = 'MenuBar'
        DockingStyle = dsTop
        IsMainMenu = True
        ItemLinks = <
          item
            Item = bbFile
          end
          item
            Item = bbExplorer
          end
          item
            Item = bbEdit
          end
          item
            Item = bbView
          end
          item
            Item = bbInsert
          end
          item
            Item = bbFormat
          end
          item
            Item = bbGoToPage
          end
          item
            Item = bbTools
          end
          item
            Item = bbHelp
          end>
        MultiLine = True
        Name = 'MenuBar'
        OneOnRow = True
        Visible = True
      end
      item
        Caption = 'Standard'
        DockingStyle = dsTop
        ItemLinks = <
          item
            Item = bbFileDesign
          end
          item
            BeginGroup = True
            Item = bbFileLoad
          end
          item
            Item = bbFileClose
          end
          item
            Item = bbFileSave
          end
          item
            BeginGroup = True
            Item = bbFilePrint
          end
          item
            Item = bbFilePrintDialog
          end
          item
            Item = bbFilePageSetup
          end
          item
            BeginGroup = True
            Item = bbViewExplorer
          end
          item
            Item = bbViewThumbnails
          end
          item
            BeginGroup = True
            Item = bbFormatTitle
          end
          item
            BeginGroup = True
            Item = bbZoomPercent100
          end
          item
            Item = bbZoomPageWidth
          end
          item
            Item = bbZoomWholePage
          end
          item
            Item = bbZoomTwoPages
          end
          item
            Item = bbZoomMultiplePages
          end
          item
            Item = cbxPredefinedZoom
          end
          item
            BeginGroup = True
            Item = bbFormatPageBackground
          end
          item
            Item = bbFormatShrinkToPageWidth
          end
          item
            BeginGroup = True
            Item = bbGoToFirstPage
          end
          item
            Item = bbGoToPrevPage
          end
          item
            Item = seActivePage
            UserWidth = 63
          end
          item
            Item = bbGoToNextPage
          end
          item
            Item = bbGoToLastPage
          end
          item
            BeginGroup = True
            Item = bbFileExit
          end>
        Name = 'Standard'
        Row = 1
        Visible = True
      end
      item
        AllowClose = False
        Caption = 'Header and Footer'
        DockingStyle = dsNone
        FloatLeft = 300
        FloatTop = 200
        ItemLinks = <
          item
            Item = bsiInsertAutoText
          end
          item
            BeginGroup = True
            Item = bbInsertHFPageNumber
          end
          item
            Item = bbInsertHFTotalPages
          end
          item
            Item = bbInsertHFPageOfPages
          end
          item
            Item = bbFormatPageNumbering
          end
          item
            BeginGroup = True
            Item = bbInsertHFDateTime
          end
          item
            Item = bbInsertHFDate
          end
          item
            Item = bbInsertHFTime
          end
          item
            Item = bbFormatDateTime
          end
          item
            BeginGroup = True
            Item = bbInsertHFUserName
          end
          item
            Item = bbInsertHFMachineName
          end
          item
            BeginGroup = True
            Item = bbFormatHFClear
          end
          item
            BeginGroup = True
            Item = bbFormatHFBackground
          end
          item
            BeginGroup = True
            Item = bbFilePageSetup
          end
          item
            Item = bbViewHFSwitchHeaderFooter
          end
          item
            Item = bbViewSwitchToLeftPart
          end
          item
            Item = bbViewSwitchToCenterPart
          end
          item
            Item = bbViewSwitchToRightPart
          end
          item
            BeginGroup = True
            Item = bbViewHFClose
          end>
        Name = 'HeaderFooter'
      end
      item
        Caption = 'Shortcut Menus'
        DockingStyle = dsNone
        Hidden = True
        ItemLinks = <
          item
            Item = bsiShortcutPreview
          end
          item
            Item = bsiShortCutExplorer
          end
          item
            Item = bsiShortcutThumbnails
          end>
        Name = 'ShortcutMenus'
        NotDocking = [dsLeft, dsTop, dsRight, dsBottom]
      end
      item
        Caption = 'AutoText'
        DockingStyle = dsNone
        ItemLinks = <
          item
            Item = bbInsertEditAutoText
          end
          item
            BeginGroup = True
            Item = bsiInsertAutoText
          end>
        Name = 'AutoText'
      end
      item
        Caption = 'Explorer'
        DockingStyle = dsTop
        ItemLinks = <
          item
            Item = bbExplorerCreateNewFolder
          end
          item
            Item = bbExplorerDelete
          end
          item
            Item = bbExplorerProperties
          end>
        Name = 'Explorer'
        Row = 2
      end>
    object bbFile: TdxBarSubItem
      Caption = '&File'
      Category = 10
      ItemLinks = <
        item
          Item = bbFileDesign
        end
        item
          Item = bbFileRebuild
        end
        item
          BeginGroup = True
          Item = bbFileLoad
        end
        item
          Item = bbFileClose
        end
        item
          BeginGroup = True
          Item = bbFileSave
        end
        item
          BeginGroup = True
          Item = bbFilePrintDialog
        end
        item
          Item = bbFilePageSetup
        end
        item
          BeginGroup = True
          Item = bbFileExit
        end>
    end
    object bbExplorer: TdxBarSubItem
      Caption = 'E&xplorer'
      Category = 10
      ItemLinks = <
        item
          Item = bbExplorerCreateNewFolder
        end
        item
          BeginGroup = True
          Item = bbExplorerDelete
        end
        item
          Item = bbExplorerRename
        end
        item
          BeginGroup = True
          Item = bbExplorerProperties
        end>
    end
    object bbEdit: TdxBarSubItem
      Caption = '&Edit'
      Category = 10
      ItemLinks = <
        item
          Item = bbEditFind
        end
        item
          Item = bbEditFindNext
        end
        item
          BeginGroup = True
          Item = bbEditReplace
        end>
    end
    object bbInsert: TdxBarSubItem
      Caption = '&Insert'
      Category = 10
      ItemLinks = <
        item
          Item = bsiInsertHFAutoText
        end
        item
          BeginGroup = True
          Item = bbInsertHFPageNumber
        end
        item
          Item = bbInsertHFTotalPages
        end
        item
          Item = bbInsertHFPageOfPages
        end
        item
          BeginGroup = True
          Item = bbInsertHFDateTime
        end
        item
          Item = bbInsertHFDate
        end
        item
          Item = bbInsertHFTime
        end
        item
          BeginGroup = True
          Item = bbInsertHFUserName
        end
        item
          Item = bbInsertHFMachineName
        end>
    end
    object bbView: TdxBarSubItem
      Caption = '&View'
      Category = 10
      ItemLinks = <
        item
          Item = bbViewMargins
        end
        item
          BeginGroup = True
          Item = bbViewMarginBar
        end
        item
          Item = bbViewStatusBar
        end
        item
          Item = bbViewExplorer
        end
        item
          Item = bbViewThumbnails
        end
        item
          BeginGroup = True
          Item = bbViewToolbars
        end
        item
          BeginGroup = True
          Item = bbFormatHeaderAndFooter
        end
        item
          BeginGroup = True
          Item = bbViewZoom
        end
        item
          BeginGroup = True
          Item = bbViewPageHeaders
        end
        item
          Item = bbViewPageFooters
        end>
    end
    object bbFormat: TdxBarSubItem
      Caption = 'F&ormat'
      Category = 10
      ItemLinks = <
        item
          Item = bbFormatTitle
        end
        item
          BeginGroup = True
          Item = bbFormatPageNumbering
        end
        item
          Item = bbFormatDateTime
        end
        item
          BeginGroup = True
          Item = bbFormatShrinkToPageWidth
        end
        item
          Item = bbFormatShowHideEmptyPages
        end
        item
          BeginGroup = True
          Item = bbFormatPageBackground
        end>
    end
    object bbGoToPage: TdxBarSubItem
      Caption = '&Go'
      Category = 10
      ItemLinks = <
        item
          Item = bbGoToFirstPage
        end
        item
          Item = bbGoToPrevPage
        end
        item
          BeginGroup = True
          Item = seActivePage
        end
        item
          BeginGroup = True
          Item = bbGoToNextPage
        end
        item
          Item = bbGoToLastPage
        end>
    end
    object bbTools: TdxBarSubItem
      Caption = '&Tools'
      Category = 10
      ItemLinks = <
        item
          Item = bbToolsCustomize
        end
        item
          Item = bbToolsOptions
        end>
    end
    object bbHelp: TdxBarSubItem
      Caption = '&Help'
      Category = 10
      ItemLinks = <
        item
          Item = bbHelpTopics
        end
        item
          BeginGroup = True
          Item = bbHelpAbout
        end>
    end
    object bbViewZoom: TdxBarSubItem
      Caption = '&Zoom'
      Category = 4
      ItemLinks = <
        item
          Item = bbZoomPercent100
        end
        item
          BeginGroup = True
          Item = bbZoomPageWidth
        end
        item
          Item = bbZoomWholePage
        end
        item
          Item = bbZoomTwoPages
        end
        item
          Item = bbZoomFourPages
        end
        item
          Item = bbZoomMultiplePages
        end
        item
          BeginGroup = True
          Item = bbZoomWidenToSourceWidth
        end
        item
          BeginGroup = True
          Item = bbZoomSetup
        end>
    end
    object bsiInsertHFAutoText: TdxBarSubItem
      Caption = '&AutoText'
      Category = 3
      ItemLinks = <
        item
          Item = bbInsertEditAutoText
        end
        item
          BeginGroup = True
          Item = bliInsertAutoTextEntries
        end>
    end
    object bsiInsertAutoText: TdxBarSubItem
      Caption = 'In&sert AutoText'
      Category = 3
      ItemLinks = <
        item
          Item = bliInsertAutoTextEntries
        end>
    end
    object bsiShortcutPreview: TdxBarSubItem
      Caption = 'Preview'
      Category = 11
      ItemLinks = <>
    end
    object bsiShortCutExplorer: TdxBarSubItem
      Caption = 'Explorer'
      Category = 11
      ItemLinks = <>
    end
    object bsiShortcutThumbnails: TdxBarSubItem
      Caption = 'Thumbnails'
      Category = 11
      ItemLinks = <>
    end
    object bsiNewMenuNewMenu: TdxBarSubItem
      Caption = 'New Menu'
      Category = 12
      ItemLinks = <>
    end
    object bbFileDesign: TdxBarButton
      Caption = '&Design...'
      Category = 0
      ImageIndex = 0
      ShortCut = 16452
      OnClick = DesignClick
    end
    object bbFileRebuild: TdxBarButton
      Caption = '&Rebuild'
      Category = 0
      ImageIndex = 1
      ShortCut = 16500
      OnClick = bbFileRebuildClick
    end
    object bbFileLoad: TdxBarButton
      Caption = '&Load'
      Category = 0
      ImageIndex = 2
      ShortCut = 16463
      OnClick = ExplorerLoadDataClick
    end
    object bbFileClose: TdxBarButton
      Caption = 'U&nload'
      Category = 0
      ImageIndex = 3
      ShortCut = 16499
      OnClick = bbFileCloseClick
    end
    object bbFileSave: TdxBarButton
      Caption = '&Save'
      Category = 0
      ImageIndex = 4
      ShortCut = 16467
      OnClick = FileSaveClick
    end
    object bbFilePrint: TdxBarButton
      Caption = '&Print'
      Category = 0
      ImageIndex = 5
      OnClick = PrintClick
    end
    object bbFilePrintDialog: TdxBarButton
      Caption = '&Print...'
      Category = 0
      Tag = 1
      ImageIndex = 6
      ShortCut = 16464
      OnClick = PrintClick
    end
    object bbFilePageSetup: TdxBarButton
      Caption = 'Page Set&up...'
      Category = 0
      DropDownMenu = pmPrintStyles
      ImageIndex = 7
      OnClick = PageSetupClick
    end
    object bliPrintStyles: TdxBarListItem
      Caption = 'Print Styles'
      Category = 0
    end
    object bbDefinePrintStyles: TdxBarButton
      Caption = 'Define Print &Styles...'
      Category = 0
    end
    object bbFileExit: TdxBarButton
      Caption = '&Close'
      Category = 0
      ImageIndex = 8
      OnClick = CloseClick
    end
    object bbExplorerCreateNewFolder: TdxBarButton
      Caption = 'Create &Folder'
      Category = 1
      ImageIndex = 9
      ShortCut = 32821
      OnClick = ExplorerCreateNewFolderClick
    end
    object bbExplorerDelete: TdxBarButton
      Caption = '&Delete...'
      Category = 1
      ImageIndex = 10
      ShortCut = 46
      OnClick = ExplorerDeleteItemClick
    end
    object bbExplorerRename: TdxBarButton
      Caption = 'Rena&me'
      Category = 1
      ShortCut = 113
      OnClick = ExplorerRenameItemClick
    end
    object bbExplorerProperties: TdxBarButton
      Caption = '&Properties...'
      Category = 1
      ImageIndex = 11
      ShortCut = 32781
      OnClick = bbExplorerPropertiesClick
    end
    object bbEditFind: TdxBarButton
      Caption = '&Find...'
      Category = 2
      ShortCut = 16454
    end
    object bbEditFindNext: TdxBarButton
      Caption = 'Find Ne&xt'
      Category = 2
      ShortCut = 114
    end
    object bbEditReplace: TdxBarButton
      Caption = '&Replace...'
      Category = 2
      ShortCut = 16466
    end
    object bbInsertEditAutoText: TdxBarButton
      Caption = 'AutoTe&xt...'
      Category = 3
      ImageIndex = 12
    end
    object bliInsertAutoTextEntries: TdxBarListItem
      Caption = 'List of AutoText Entries'
      Category = 3
    end
    object bbInsertHFPageNumber: TdxBarButton
      Caption = '&Page Number'
      Category = 3
      ImageIndex = 13
      ShortCut = 41040
      OnClick = InsertHFClick
    end
    object bbInsertHFTotalPages: TdxBarButton
      Caption = '&Number of Pages'
      Category = 3
      Tag = 1
      ImageIndex = 14
      OnClick = InsertHFClick
    end
    object bbInsertHFPageOfPages: TdxBarButton
      Caption = 'Pa&ge Number of Pages'
      Category = 3
      Tag = 2
      ImageIndex = 15
      OnClick = InsertHFClick
    end
    object bbInsertHFDateTime: TdxBarButton
      Caption = 'Date and Time'
      Category = 3
      Tag = 3
      ImageIndex = 16
      OnClick = InsertHFClick
    end
    object bbInsertHFDate: TdxBarButton
      Caption = '&Date'
      Category = 3
      Tag = 4
      ImageIndex = 17
      ShortCut = 41028
      OnClick = InsertHFClick
    end
    object bbInsertHFTime: TdxBarButton
      Caption = '&Time'
      Category = 3
      Tag = 5
      ImageIndex = 18
      ShortCut = 41044
      OnClick = InsertHFClick
    end
    object bbInsertHFUserName: TdxBarButton
      Caption = '&User Name'
      Category = 3
      Tag = 6
      ImageIndex = 19
      OnClick = InsertHFClick
    end
    object bbInsertHFMachineName: TdxBarButton
      Caption = '&Machine Name'
      Category = 3
      Tag = 7
      ImageIndex = 20
      OnClick = InsertHFClick
    end
    object bbViewMargins: TdxBarButton
      Caption = '&Margins'
      Category = 4
      ButtonStyle = bsChecked
      ImageIndex = 21
      ShortCut = 16461
      OnClick = bbViewMarginsClick
    end
    object bbViewMarginBar: TdxBarButton
      Caption = 'M&argins Bar'
      Category = 4
      ButtonStyle = bsChecked
      OnClick = bbViewMarginBarClick
    end
    object bbViewStatusBar: TdxBarButton
      Caption = '&Status Bar'
      Category = 4
      ButtonStyle = bsChecked
      OnClick = bbViewStatusBarClick
    end
    object bbViewExplorer: TdxBarButton
      Caption = 'E&xplorer'
      Category = 4
      ButtonStyle = bsChecked
      ImageIndex = 24
      ShortCut = 16472
      OnClick = bbViewExplorerClick
    end
    object bbViewThumbnails: TdxBarButton
      Caption = 'Th&umbnails'
      Category = 4
      ButtonStyle = bsChecked
      ImageIndex = 25
      ShortCut = 16469
      OnClick = bbViewThumbnailsClick
    end
    object bbThumbnailsSmall: TdxBarButton
      Caption = '&Small Thumbnails'
      Category = 4
      ButtonStyle = bsChecked
      GroupIndex = 2
      OnClick = bbThumbnailsSizeClick
    end
    object bbThumbnailsLarge: TdxBarButton
      Caption = '&Large Thumbnails'
      Category = 4
      Tag = 1
      ButtonStyle = bsChecked
      GroupIndex = 2
      OnClick = bbThumbnailsSizeClick
    end
    object bbViewToolbars: TdxBarToolbarsListItem
      Caption = '&Toolbars'
      Category = 4
    end
    object bbZoomPercent100: TdxBarButton
      Caption = 'Percent &100'
      Category = 6
      ImageIndex = 26
      ShortCut = 16604
      OnClick = ZoomClick
    end
    object bbZoomPageWidth: TdxBarButton
      Caption = 'Page &Width'
      Category = 6
      Tag = 1
      ImageIndex = 27
      ShortCut = 16432
      OnClick = ZoomClick
    end
    object bbZoomWholePage: TdxBarButton
      Caption = 'W&hole Page'
      Category = 6
      Tag = 2
      ImageIndex = 28
      ShortCut = 16433
      OnClick = ZoomClick
    end
    object bbZoomTwoPages: TdxBarButton
      Caption = '&Two Pages'
      Category = 6
      Tag = 3
      ImageIndex = 29
      ShortCut = 16434
      OnClick = ZoomClick
    end
    object bbZoomFourPages: TdxBarButton
      Caption = '&Four Pages'
      Category = 6
      Tag = 4
      ImageIndex = 30
      ShortCut = 16436
      OnClick = ZoomClick
    end
    object bbZoomMultiplePages: TdxBarButton
      Caption = '&Multiple Pages'
      Category = 6
      ImageIndex = 35
      OnClick = bbZoomMultiplePagesClick
    end
    object bbZoomWidenToSourceWidth: TdxBarButton
      Caption = 'Widen To S&ource Width'
      Category = 6
      Tag = 5
      ImageIndex = 31
      OnClick = ZoomClick
    end
    object bbZoomSetup: TdxBarButton
      Caption = '&Setup...'
      Category = 6
      ImageIndex = 32
      OnClick = bbZoomSetupClick
    end
    object cbxPredefinedZoom: TdxBarImageCombo
      Caption = '&Zoom:'
      Category = 6
      Width = 100
      ShowEditor = True
      Text = '100%'
      OnChange = cbxPredefinedZoomChange
    end
    object bbViewPages: TdxBarButton
      Caption = '&Pages'
      Category = 4
    end
    object bbViewPageHeaders: TdxBarButton
      Caption = 'Page &Headers'
      Category = 4
      ButtonStyle = bsChecked
      OnClick = bbViewPageHeadersClick
    end
    object bbViewPageFooters: TdxBarButton
      Caption = 'Page Foote&rs'
      Category = 4
      ButtonStyle = bsChecked
      OnClick = bbViewPageFootersClick
    end
    object bbViewSwitchToLeftPart: TdxBarButton
      Caption = 'Switch to Left Part'
      Category = 4
      ButtonStyle = bsChecked
      Down = True
      GroupIndex = 1
      ImageIndex = 36
      OnClick = SwitchPartClick
    end
    object bbViewSwitchToCenterPart: TdxBarButton
      Caption = 'Switch to Center Part'
      Category = 4
      Tag = 1
      ButtonStyle = bsChecked
      GroupIndex = 1
      ImageIndex = 37
      OnClick = SwitchPartClick
    end
    object bbViewSwitchToRightPart: TdxBarButton
      Caption = 'Switch to Right Part'
      Category = 4
      Tag = 2
      ButtonStyle = bsChecked
      GroupIndex = 1
      ImageIndex = 38
      OnClick = SwitchPartClick
    end
    object bbViewHFSwitchHeaderFooter: TdxBarButton
      Caption = '&Show Header/Footer'
      Category = 4
      AllowAllUp = True
      ButtonStyle = bsChecked
      ImageIndex = 39
      OnClick = bbViewHFSwitchHeaderFooterClick
    end
    object bbViewHFClose: TdxBarButton
      Caption = '&Close'
      Category = 4
      OnClick = bbViewHFCloseClick
    end
    object bbFormatTitle: TdxBarButton
      Caption = 'T&itle...'
      Category = 5
      ImageIndex = 40
      OnClick = bbFormatTitleClick
    end
    object bbFormatHeaderAndFooter: TdxBarButton
      Caption = '&Header and Footer'
      Category = 5
      AllowAllUp = True
      ButtonStyle = bsChecked
      ImageIndex = 41
      OnClick = bbFormatHeaderAndFooterClick
    end
    object bbFormatDateTime: TdxBarButton
      Caption = 'Date And &Time...'
      Category = 5
      ImageIndex = 42
      OnClick = bbFormatDateTimeClick
    end
    object bbFormatPageNumbering: TdxBarButton
      Caption = 'Page &Numbering...'
      Category = 5
      ImageIndex = 43
      OnClick = bbFormatPageNumbersClick
    end
    object bbFormatPageBackground: TdxBarButton
      Caption = 'Bac&kground...'
      Category = 5
      ImageIndex = 44
      ShortCut = 16459
      OnClick = PageBackgroundClick
    end
    object bbFormatShrinkToPageWidth: TdxBarButton
      Caption = '&Fit to Page'
      Category = 5
      ButtonStyle = bsChecked
      ImageIndex = 45
      OnClick = bbFormatShrinkToPageWidthClick
    end
    object bbFormatShowHideEmptyPages: TdxBarButton
      Caption = 'Show &Empty Pages'
      Category = 5
      ButtonStyle = bsChecked
      ImageIndex = 46
      OnClick = bbFormatShowHideEmptyPagesClick
    end
    object bbFormatHFBackground: TdxBarButton
      Caption = 'Header/Footer Background...'
      Category = 5
      ImageIndex = 47
      OnClick = bbFormatHFBackgroundClick
    end
    object bbFormatHFClear: TdxBarButton
      Caption = 'Clear Text'
      Category = 5
      OnClick = bbFormatHFClearClick
    end
    object bbGoToFirstPage: TdxBarButton
      Caption = '&First Page'
      Category = 8
      ImageIndex = 33
      ShortCut = 36
      OnClick = GoToPageClick
    end
    object bbGoToPrevPage: TdxBarButton
      Caption = '&Previous Page'
      Category = 8
      Tag = 1
      ImageIndex = 34
      ShortCut = 33
      OnClick = GoToPageClick
    end
    object bbGoToNextPage: TdxBarButton
      Caption = '&Next Page'
      Category = 8
      Tag = 2
      ImageIndex = 22
      ShortCut = 34
      OnClick = GoToPageClick
    end
    object bbGoToLastPage: TdxBarButton
      Caption = '&Last Page'
      Category = 8
      Tag = 3
      ImageIndex = 23
      ShortCut = 35
      OnClick = GoToPageClick
    end
    object seActivePage: TdxBarSpinEdit
      Caption = '&Active Page:'
      Category = 8
      Width = 100
      OnChange = seActivePageChange
      OnButtonClick = seActivePageButtonClick
    end
    object bbToolsCustomize: TdxBarButton
      Caption = '&Customize...'
      Category = 7
      OnClick = bbToolsCustomizeClick
    end
    object bbToolsOptions: TdxBarButton
      Caption = '&Options...'
      Category = 7
      OnClick = bbToolsOptionsClick
    end
    object bbHelpTopics: TdxBarButton
      Caption = 'Help &Topics...'
      Category = 9
      OnClick = HelpClick
    end
    object bbHelpAbout: TdxBarButton
      Caption = '&About...'
      Category = 9
    end
  end
  object ilToolBar: TImageList
  end
  object TimerHint: TTimer
    Enabled = False
    OnTimer = TimerHintTimer
  end
  object pmPreview: TdxBarPopupMenu
    ItemLinks = <
      item
        Item = bbFileDesign
      end
      item
        BeginGroup = True
        Item = bbFilePageSetup
      end
      item
        BeginGroup = True
        Item = bbFormatShrinkToPageWidth
      end
      item
        BeginGroup = True
        Item = cbxPredefinedZoom
      end
      item
        Item = bbZoomWholePage
      end
      item
        BeginGroup = True
        Item = bbGoToFirstPage
      end
      item
        Item = bbGoToPrevPage
      end
      item
        BeginGroup = True
        Item = seActivePage
      end
      item
        BeginGroup = True
        Item = bbGoToNextPage
      end
      item
        Item = bbGoToLastPage
      end>
  end
  object pmPrintStyles: TdxBarPopupMenu
    ItemLinks = <
      item
        Item = bliPrintStyles
      end
      item
        BeginGroup = True
        Item = bbDefinePrintStyles
      end>
  end
  object pmExplorer: TdxBarPopupMenu
    ItemLinks = <
      item
        Item = bbFileLoad
      end
      item
        Item = bbFileClose
      end
      item
        BeginGroup = True
        Item = bbExplorerCreateNewFolder
      end
      item
        BeginGroup = True
        Item = bbExplorerDelete
      end
      item
        Item = bbExplorerRename
      end
      item
        BeginGroup = True
        Item = bbExplorerProperties
      end>
    OnPopup = pmExplorerPopup
  end
  object pmThumbnails: TdxBarPopupMenu
    ItemLinks = <
      item
        Item = bbThumbnailsSmall
      end
      item
        Item = bbThumbnailsLarge
      end>
  end
end
